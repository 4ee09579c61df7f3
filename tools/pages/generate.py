#!/usr/bin/env python3
"""Writes the expert page forms forms/grsch?.ui from the data kept beside this script.

Each page has two files here:
  <page>.rows    the bound fields, one row each, in creation order, grouped in sections
  <page>.layout  the tree of group boxes and layouts, with the place of each section

Usage:
  generate.py [--out DIR] [PAGE ...]   write the forms (default DIR: the forms/ folder)
  generate.py --check DIR [PAGE ...]   regenerate into a temporary folder and fail on any
                                       difference from the forms in DIR

Rows file, one row per line (a line starting with blanks continues the previous one; "#"
outside quotes starts a comment):
  == <section>
  <Field> <Reg> <Bits> <control> "<caption>" [readout] [@row,column] ["item 0" "item 1" ...]
Bits are the field's bits in Reg, most significant first ("6", "6-4"); a field that runs on
names each further register: "7-0,122:7-0,123:7-0". Controls: check, combo, spin, edit (a
read-only display), lamp. Texts are JSON strings.

Layout file, one node per line, children indented by two blanks below their parent:
  page <Class> <width>x<height>
  grid|form|vbox|hbox <name> [@row,column]
  group <name> "<title>" [restyled] [@row,column]   (its one child is its own layout)
  rows <section>
"""
import argparse
import difflib
import json
import os
import re
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
FORMS = os.path.normpath(os.path.join(HERE, '..', '..', 'forms'))
PAGES = ['GrSChA', 'GrSChB', 'GrSChC', 'GrSChD']
MAP = 'ZR7415v2'

# The one style sheet of the expert pages, character for character.
EXPERT_STYLE = (
    'QGroupBox\n {\n    border: 2px solid #111C24;\n    border-radius: 5px;\n'
    '    margin-top: 6px;\n/*\tbackground-color: rgba(204, 237, 249, 255);*/\n'
    '\tbackground-color:  rgba(255, 255, 255, 255);\n\n }\n\nQGroupBox::title\n{\n'
    '\tsubcontrol-origin: margin;\n    subcontrol-position: top center;\n    padding: 0 3px;\n'
    '    border: 2px solid  #111C24;\n    border-radius: 5px;\n'
    '/*\tbackground-color:  rgba(204, 237, 249, 255);*/\n\tbackground-color: #FFFFFF;\n}\n'
    '  \n\nQWidget#grSplAHide\n{\nmargin-top: 0ex;\nbackground-image: url(:/bg2-min.png);\n'
    'background-position: center;\n}\n')

# Least widths of the read-outs, so that a crowded row cannot squeeze one below the widest
# text its rule writes ("0.00*VCC V"; the time constants reach "137438953536.00 ms" with a
# 1 kHz TCXO) in the program's 8-point font.
READOUT_WIDTH = 52
WIDE_READOUTS = {
    'PLL_SAS_ADC_OUT': 68, 'PLL_SAS_DAC_IN': 68, 'PLL_SAS_HB': 68, 'PLL_SAS_LB': 68,
    'PLL_SAS_ADC_TC': 122, 'PLL_SAS_BAND_TC': 122,
    'LNA_AGC_High': 62, 'LNA_AGC_Low': 62, 'TRF_RC_regs': 82,
}


def readout_width(field):
    return WIDE_READOUTS.get(field[len('ChA_'):], READOUT_WIDTH)


LAMP_PICTURE = ':/Bulb-disabled.png'
CONTROL_CLASS = {'check': 'QCheckBox', 'combo': 'QComboBox', 'spin': 'QSpinBox',
                 'edit': 'QLineEdit', 'lamp': 'QLabel'}
LAYOUT_CLASS = {'grid': 'QGridLayout', 'form': 'QFormLayout', 'vbox': 'QVBoxLayout',
                'hbox': 'QHBoxLayout'}
TOKEN = re.compile(r'\s*(?:("(?:[^"\\]|\\.)*")|(#.*)|(\S+))')


class DataError(Exception):
    pass


def tokens(text, where):
    out = []
    pos = 0
    text = text.rstrip()
    while pos < len(text):
        m = TOKEN.match(text, pos)
        if not m or m.end() == pos:
            raise DataError('%s: cannot read "%s"' % (where, text[pos:]))
        pos = m.end()
        if m.group(1):
            out.append(('text', json.loads(m.group(1))))
        elif m.group(2):
            break
        elif m.group(3):
            out.append(('word', m.group(3)))
    return out


def cell(word, where):
    m = re.fullmatch(r'@(\d+),(\d+)', word)
    if not m:
        raise DataError('%s: bad cell %s' % (where, word))
    return int(m.group(1)), int(m.group(2))


class Row:
    def __init__(self, toks, where):
        self.where = where
        words = [t for t in toks]
        if len(words) < 5 or any(k != 'word' for k, _ in words[:4]) or words[4][0] != 'text':
            raise DataError('%s: expected <Field> <Reg> <Bits> <control> "<caption>"' % where)
        self.field = words[0][1]
        self.reg = int(words[1][1])
        self.control = words[3][1]
        if self.control not in CONTROL_CLASS:
            raise DataError('%s: unknown control %s' % (where, self.control))
        self.caption = words[4][1]
        self.readout = False
        self.cell = None
        self.items = []
        for kind, value in words[5:]:
            if kind == 'text':
                self.items.append(value)
            elif value == 'readout':
                self.readout = True
            elif value.startswith('@'):
                self.cell = cell(value, where)
            else:
                raise DataError('%s: unexpected %s' % (where, value))
        if self.items and self.control != 'combo':
            raise DataError('%s: items on a %s' % (where, self.control))
        if self.control == 'combo' and not self.items:
            raise DataError('%s: combo without items' % where)
        if self.readout and self.control in ('check', 'lamp'):
            raise DataError('%s: a %s has no read-out' % (where, self.control))
        self.high, self.width, self.bits = self.parse_bits(words[2][1], where)
        self.first = 8 * self.reg + 7 - self.high

    def parse_bits(self, text, where):
        """Returns the highest bit in Reg, the width and the bit indexes covered."""
        pieces = []
        for n, piece in enumerate(text.split(',')):
            # A register has bits 7 to 0; a wider number would move the field into another one.
            m = re.fullmatch(r'(?:(\d+):)?([0-7])(?:-([0-7]))?', piece)
            if not m or (n == 0) != (m.group(1) is None):
                raise DataError('%s: bad bits %s' % (where, text))
            reg = self.reg if n == 0 else int(m.group(1))
            high = int(m.group(2))
            low = int(m.group(3)) if m.group(3) is not None else high
            if high < low:
                raise DataError('%s: bits must run from high to low: %s' % (where, text))
            pieces.append((reg, high, low))
        for (reg, _, low), (next_reg, next_high, _) in zip(pieces, pieces[1:]):
            # A field runs on only from bit 0 into bit 7 of the next register.
            if low != 0 or next_reg != reg + 1 or next_high != 7:
                raise DataError('%s: field does not run on at bit 0: %s' % (where, text))
        bits = [8 * reg + 7 - b for reg, high, low in pieces for b in range(high, low - 1, -1)]
        return pieces[0][1], len(bits), bits

    @property
    def object_name(self):
        return 'ZR_%s_%s_%d_%d' % (self.field, MAP, self.first, self.width)

    @property
    def tool_tip(self):
        return '%s: Reg%d+%d (%d)\n' % (self.field, self.reg, self.high, self.width)


def read_rows(path):
    sections = {}
    order = []
    current = None
    lines = open(path, encoding='utf-8').read().split('\n')
    logical = []
    for n, line in enumerate(lines, 1):
        if line[:1].isspace() and line.strip() and not line.strip().startswith('#'):
            if not logical:
                raise DataError('%s:%d: continuation without a row' % (path, n))
            logical[-1] = (logical[-1][0], logical[-1][1] + ' ' + line.strip())
        else:
            logical.append((n, line))
    for n, line in logical:
        where = '%s:%d' % (os.path.basename(path), n)
        stripped = line.strip()
        if not stripped or stripped.startswith('#'):
            continue
        if stripped.startswith('=='):
            current = stripped[2:].split('#')[0].strip()
            if current in sections:
                raise DataError('%s: section %s given twice' % (where, current))
            sections[current] = []
            order.append(current)
            continue
        if current is None:
            raise DataError('%s: row before the first section' % where)
        sections[current].append(Row(tokens(line, where), where))
    return sections, order


class Node:
    def __init__(self, kind, name, depth, where):
        self.kind, self.name, self.depth, self.where = kind, name, depth, where
        self.children = []
        self.title = None
        self.restyled = False
        self.cell = None
        self.size = None


def read_layout(path):
    root = None
    stack = []
    for n, line in enumerate(open(path, encoding='utf-8').read().split('\n'), 1):
        where = '%s:%d' % (os.path.basename(path), n)
        toks = tokens(line, where)
        if not toks:
            continue
        indent = len(line) - len(line.lstrip(' '))
        if indent % 2:
            raise DataError('%s: indent by two blanks' % where)
        depth = indent // 2
        kind = toks[0][1]
        if len(toks) < 2 or toks[1][0] != 'word':
            raise DataError('%s: a %s needs a name' % (where, kind))
        node = Node(kind, toks[1][1], depth, where)
        rest = toks[2:]
        if kind == 'page':
            m = re.fullmatch(r'(\d+)x(\d+)', rest[0][1]) if len(rest) == 1 else None
            if not m or root is not None or depth:
                raise DataError('%s: expected one "page <Class> <w>x<h>" first' % where)
            node.size = (int(m.group(1)), int(m.group(2)))
            rest = []
        elif kind == 'group':
            if not rest or rest[0][0] != 'text':
                raise DataError('%s: a group needs a title' % where)
            node.title = rest[0][1]
            rest = rest[1:]
        elif kind not in LAYOUT_CLASS and kind != 'rows':
            raise DataError('%s: unknown node %s' % (where, kind))
        for k, value in rest:
            if k == 'word' and value == 'restyled' and kind == 'group':
                node.restyled = True
            elif k == 'word' and value.startswith('@'):
                node.cell = cell(value, where)
            else:
                raise DataError('%s: unexpected %s' % (where, value))
        if kind == 'page':
            root = node
            stack = [node]
            continue
        if root is None:
            raise DataError('%s: the page comes first' % where)
        while stack and stack[-1].depth >= depth:
            stack.pop()
        if not stack or stack[-1].depth != depth - 1:
            raise DataError('%s: indented too far' % where)
        stack[-1].children.append(node)
        stack.append(node)
    if root is None:
        raise DataError('%s: no page' % path)
    return root


def esc(text):
    return text.replace('&', '&amp;').replace('<', '&lt;').replace('>', '&gt;')


def attr(text):
    return esc(text).replace('"', '&quot;')


class Writer:
    def __init__(self, page, sections, order):
        self.page = page
        self.sections = sections
        self.order = order
        self.used = []
        self.bits = {}
        self.names = set()
        self.out = []
        self.pictures = False

    def line(self, depth, text):
        self.out.append(' ' * depth + text)

    def string_property(self, depth, name, value, notr=False):
        self.line(depth, '<property name="%s">' % name)
        if value == '':
            self.line(depth + 1, '<string/>')
        else:
            self.line(depth + 1, '<string%s>%s</string>' % (' notr="true"' if notr else '', esc(value)))
        self.line(depth, '</property>')

    def name(self, name, where):
        if name in self.names:
            raise DataError('%s: object name %s used twice' % (where, name))
        self.names.add(name)
        return name

    def item_open(self, depth, node_cell):
        if node_cell is None:
            self.line(depth, '<item>')
        else:
            self.line(depth, '<item row="%d" column="%d">' % node_cell)

    def write(self):
        root = self.page
        self.line(0, '<?xml version="1.0" encoding="UTF-8"?>')
        base = root.name.lower()
        self.line(0, '<!-- Made by tools/pages/generate.py from tools/pages/%s.rows and %s.layout; '
                  'edit those and run it again. -->' % (base, base))
        self.line(0, '<ui version="4.0">')
        self.line(1, '<class>%s</class>' % root.name)
        self.line(1, '<widget class="QWidget" name="%s">' % self.name(root.name, root.where))
        self.line(2, '<property name="geometry">')
        self.line(3, '<rect>')
        self.line(4, '<x>0</x>')
        self.line(4, '<y>0</y>')
        self.line(4, '<width>%d</width>' % root.size[0])
        self.line(4, '<height>%d</height>' % root.size[1])
        self.line(3, '</rect>')
        self.line(2, '</property>')
        self.string_property(2, 'windowTitle', root.name)
        self.string_property(2, 'styleSheet', EXPERT_STYLE, notr=True)
        if len(root.children) != 1 or root.children[0].kind not in LAYOUT_CLASS:
            raise DataError('%s: the page holds exactly one layout' % root.where)
        self.layout(2, root.children[0], None)
        self.line(1, '</widget>')
        if self.pictures:
            self.line(1, '<resources>')
            self.line(2, '<include location="../resources/resources.qrc"/>')
            self.line(1, '</resources>')
        else:
            self.line(1, '<resources/>')
        self.line(1, '<connections/>')
        self.line(0, '</ui>')
        missing = [s for s in self.order if s not in self.used]
        if missing:
            raise DataError('%s: sections never placed: %s' % (root.name, ', '.join(missing)))
        if self.used != [s for s in self.order if s in self.used]:
            raise DataError('%s: sections must be placed in the order of the rows file' % root.name)
        return '\n'.join(self.out) + '\n'

    def layout(self, depth, node, parent_kind):
        self.line(depth, '<layout class="%s" name="%s">'
                  % (LAYOUT_CLASS[node.kind], self.name(node.name, node.where)))
        cells = set()
        for child in node.children:
            for item_cell, emit in self.items(child):
                if node.kind in ('grid', 'form'):
                    if item_cell is None:
                        raise DataError('%s: an item of %s needs a cell' % (child.where, node.name))
                    if node.kind == 'form' and item_cell[1] > 1:
                        raise DataError('%s: a form layout has columns 0 and 1' % child.where)
                    if item_cell in cells:
                        raise DataError('%s: cell %d,%d taken twice' % ((child.where,) + item_cell))
                    cells.add(item_cell)
                elif item_cell is not None:
                    raise DataError('%s: a cell outside a grid or form layout' % child.where)
                self.item_open(depth + 1, item_cell)
                emit(depth + 2)
                self.line(depth + 1, '</item>')
        self.line(depth, '</layout>')

    def items(self, node):
        """Yields (cell, writer) for every layout item that the node stands for."""
        if node.kind in LAYOUT_CLASS:
            yield node.cell, lambda d: self.layout(d, node, None)
        elif node.kind == 'group':
            if len(node.children) != 1 or node.children[0].kind not in LAYOUT_CLASS:
                raise DataError('%s: a group holds exactly one layout' % node.where)
            yield node.cell, lambda d: self.group(d, node)
        elif node.kind == 'rows':
            if node.name not in self.sections:
                raise DataError('%s: no section %s' % (node.where, node.name))
            if node.name in self.used:
                raise DataError('%s: section %s placed twice' % (node.where, node.name))
            if node.children:
                raise DataError('%s: rows hold nothing' % node.where)
            self.used.append(node.name)
            for row in self.sections[node.name]:
                yield row.cell, (lambda r: lambda d: self.row(d, r))(row)
        else:
            raise DataError('%s: a %s cannot stand in a layout' % (node.where, node.kind))

    def group(self, depth, node):
        self.line(depth, '<widget class="QGroupBox" name="%s">' % self.name(node.name, node.where))
        if node.restyled:
            self.string_property(depth + 1, 'styleSheet', EXPERT_STYLE, notr=True)
        self.string_property(depth + 1, 'title', node.title)
        self.layout(depth + 1, node.children[0], 'group')
        self.line(depth, '</widget>')

    def claim_bits(self, row):
        for b in row.bits:
            if b in self.bits:
                raise DataError('%s: bit %d of register %d is bound by %s already'
                                % (row.where, 7 - b % 8, b // 8, self.bits[b]))
            self.bits[b] = row.field

    def row(self, depth, row):
        self.claim_bits(row)
        if row.control == 'check':
            self.control(depth, row)
            return
        self.line(depth, '<layout class="QHBoxLayout" name="%s">'
                  % self.name('horizontalLayout' + row.field, row.where))
        self.line(depth + 1, '<item>')
        self.line(depth + 2, '<widget class="QLabel" name="%s">'
                  % self.name(row.field + 'LabelG', row.where))
        self.string_property(depth + 3, 'text', row.caption)
        self.line(depth + 2, '</widget>')
        self.line(depth + 1, '</item>')
        if row.readout:
            self.line(depth + 1, '<item>')
            self.line(depth + 2, '<widget class="QLineEdit" name="%s">'
                      % self.name('%s_%s_Expression' % (row.field, MAP), row.where))
            self.line(depth + 3, '<property name="minimumSize">')
            self.line(depth + 4, '<size><width>%d</width><height>0</height></size>'
                      % readout_width(row.field))
            self.line(depth + 3, '</property>')
            self.line(depth + 2, '</widget>')
            self.line(depth + 1, '</item>')
        self.line(depth + 1, '<item>')
        self.control(depth + 2, row)
        self.line(depth + 1, '</item>')
        self.line(depth, '</layout>')

    def control(self, depth, row):
        self.line(depth, '<widget class="%s" name="%s">'
                  % (CONTROL_CLASS[row.control], self.name(row.object_name, row.where)))
        self.string_property(depth + 1, 'toolTip', row.tool_tip)
        if row.control == 'check':
            self.string_property(depth + 1, 'text', row.caption)
        elif row.control == 'lamp':
            self.pictures = True
            self.line(depth + 1, '<property name="pixmap">')
            self.line(depth + 2, '<pixmap resource="../resources/resources.qrc">%s</pixmap>'
                      % LAMP_PICTURE)
            self.line(depth + 1, '</property>')
        for text in row.items:
            self.line(depth + 1, '<item>')
            self.string_property(depth + 2, 'text', text)
            self.line(depth + 1, '</item>')
        self.line(depth, '</widget>')


def build(page):
    base = os.path.join(HERE, page.lower())
    sections, order = read_rows(base + '.rows')
    root = read_layout(base + '.layout')
    if root.name != page:
        raise DataError('%s.layout: the page is %s' % (page.lower(), root.name))
    return Writer(root, sections, order).write()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--out', default=FORMS)
    parser.add_argument('--check', metavar='DIR')
    parser.add_argument('pages', nargs='*', default=PAGES)
    args = parser.parse_args()
    try:
        texts = {page: build(page) for page in args.pages}
    except (DataError, OSError, ValueError) as e:
        print('generate.py: %s' % e, file=sys.stderr)
        return 2
    if args.check:
        failed = False
        with tempfile.TemporaryDirectory() as tmp:
            for page, text in texts.items():
                fresh = os.path.join(tmp, page.lower() + '.ui')
                with open(fresh, 'w', encoding='utf-8', newline='\n') as f:
                    f.write(text)
                committed = os.path.join(args.check, page.lower() + '.ui')
                try:
                    old = open(committed, encoding='utf-8', newline='').read()
                except OSError as e:
                    print('%s: %s' % (committed, e.strerror), file=sys.stderr)
                    failed = True
                    continue
                new = open(fresh, encoding='utf-8', newline='').read()
                if old != new:
                    failed = True
                    sys.stdout.writelines(difflib.unified_diff(
                        old.splitlines(True), new.splitlines(True), committed, fresh))
        if failed:
            print('The committed forms differ from the data; run tools/pages/generate.py.',
                  file=sys.stderr)
            return 1
        return 0
    os.makedirs(args.out, exist_ok=True)
    for page, text in texts.items():
        with open(os.path.join(args.out, page.lower() + '.ui'), 'w', encoding='utf-8',
                  newline='\n') as f:
            f.write(text)
    return 0


if __name__ == '__main__':
    sys.exit(main())
