#!/usr/bin/env python3
"""Writes forms/mainclass.ui, the main window's form, from the field table in fields.py.

Usage: make-mainform.py [OUT]           write the form (default forms/mainclass.ui)
       make-mainform.py --check [OUT]   exit 1 when OUT differs from what would be written

Every bound name, caption, read-out, item list and tool tip comes from fields.py; this file
only arranges them. Channels B and C are channel A's table moved by fields.channel().
Rerun after a change and commit the .ui: the build uses the committed form.
"""
import sys
from pathlib import Path
from xml.sax.saxutils import escape, quoteattr

sys.dont_write_bytecode = True  # no __pycache__ beside the table
sys.path.insert(0, str(Path(__file__).resolve().parent))
import fields as F  # noqa: E402

QRC = "../resources/resources.qrc"
MAX = 16777215

STYLE_SHEET = """QGroupBox {
    border: 2px solid #111C24;
    border-radius: 5px;
    margin-top: 6px;
    background-color:  rgba(255, 255, 255, 255);
}

QGroupBox::title {
    subcontrol-origin: margin;
    subcontrol-position: top center;
    padding: 0 3px;
    border: 2px solid  #111C24;
    border-radius: 5px;
    background-color: #FFFFFF;
}

QToolBar {
    background:qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #FFFFFF, stop: 1 rgb(197, 210, 224));
}

QWidget#centralWidget {
    margin-top: 0ex;
}"""

ACTIONS = [
    # name, picture, text, tool tip, shortcut
    ("action_load_default", "file_re", "Сброс ПО", "Загрузить дефолт (F5)", "F5"),
    ("action_GUIFILE", "file_write", "ПО -> Файл", "ПО -> Файл (F6)", "F6"),
    ("action_FILEGUI", "file_read", "Файл -> ПО", "Файл -> ПО (F7)", "F7"),
    ("action_FILEIC", "file_ic", "Файл -> ИС", "Файл -> ИС (F9)", "F9"),
    ("action_GUIIC", "ic_write", "ПО -> ИС", "ПО -> ИС (F10)", "F10"),
    ("action_ICGUI", "ic_read", "ИС -> ПО", "ИС -> ПО (F11)", "F11"),
]

TOOLBARS = [
    # name, area, title, limited, actions
    ("toolBar_file", "TopToolBarArea", "toolBar", True,
     ["action_load_default", "action_GUIFILE", "action_FILEGUI"]),
    ("toolBar_IC", "TopToolBarArea", "toolBar_2", True, ["action_FILEIC", "action_GUIIC", "action_ICGUI"]),
    ("toolBar_RegWindow", "TopToolBarArea", "toolBar", True, ["action_ExpertMode"]),
    ("toolBar_RegMap", "BottomToolBarArea", "toolBar", False, []),
]


# ---- property values -------------------------------------------------------------------------

class Raw:
    """A property value written as given (an XML fragment)."""

    def __init__(self, xml):
        self.xml = xml


def size(w, h):
    return Raw("<size><width>%d</width><height>%d</height></size>" % (w, h))


def enum(v):
    return Raw("<enum>%s</enum>" % v)


def qset(v):
    return Raw("<set>%s</set>" % v)


def policy(h, v):
    return Raw('<sizepolicy hsizetype="%s" vsizetype="%s"><horstretch>0</horstretch>'
               "<verstretch>0</verstretch></sizepolicy>" % (h, v))


def pixmap(name):
    return Raw('<pixmap resource="%s">:/%s</pixmap>' % (QRC, name))


def notr(text):
    return Raw('<string notr="true">%s</string>' % escape(text))


def value_xml(v):
    if isinstance(v, Raw):
        return v.xml
    if isinstance(v, bool):
        return "<bool>%s</bool>" % ("true" if v else "false")
    if isinstance(v, int):
        return "<number>%d</number>" % v
    return "<string>%s</string>" % escape(v) if v else "<string/>"


def size_props(spec):
    """Properties for a size note of fields.py ("fixed 18x18; policy Minimum/Fixed")."""
    minw = minh = None
    maxw = maxh = None
    props = []
    for part in filter(None, (p.strip() for p in spec.split(";"))):
        words = part.split()
        if words[0] == "policy":
            h, v = words[1].split("/")
            props.append(("sizePolicy", policy(h, v)))
        elif words[0] == "fixed":
            w, h = (int(x) for x in words[1].split("x"))
            minw, minh, maxw, maxh = w, h, w, h
        elif words[0] == "width":
            minw = maxw = int(words[1])
        elif words[0] == "height":
            minh = maxh = int(words[1])
        elif words[:2] == ["max", "width"]:
            maxw = int(words[2])
        elif words[:2] == ["max", "height"]:
            maxh = int(words[2])
        elif words[:2] == ["min", "width"]:
            minw = int(words[2])
        elif words[0] == "max":
            maxw, maxh = (int(x) for x in words[1].split("x"))
        else:
            raise ValueError("size note %r" % part)
    if minw is not None or minh is not None:
        props.append(("minimumSize", size(minw or 0, minh or 0)))
    if maxw is not None or maxh is not None:
        props.append(("maximumSize", size(MAX if maxw is None else maxw, MAX if maxh is None else maxh)))
    order = {"sizePolicy": 0, "minimumSize": 1, "maximumSize": 2}
    return sorted(props, key=lambda p: order[p[0]])


# ---- tree ------------------------------------------------------------------------------------

class Widget:
    def __init__(self, cls, name, props=(), layout=None, items=(), children=()):
        self.cls, self.name, self.props = cls, name, list(props)
        self.layout, self.items, self.children = layout, list(items), list(children)


class Layout:
    def __init__(self, cls, name, items, spacing=None, margins=None, hspacing=None, vspacing=None,
                 stretch=None, constraint=None):
        self.cls, self.name, self.items = cls, name, items
        self.spacing, self.margins = spacing, margins
        self.hspacing, self.vspacing = hspacing, vspacing
        self.stretch, self.constraint = stretch, constraint


class Spacer:
    def __init__(self, name, w, h, hpolicy="Expanding", orientation="Qt::Horizontal"):
        self.name, self.w, self.h, self.hpolicy, self.orientation = name, w, h, hpolicy, orientation


class Cell:
    """A grid item."""

    def __init__(self, obj, row, column, colspan=1):
        self.obj, self.row, self.column, self.colspan = obj, row, column, colspan


class Names:
    """Free names of layouts and spacers: Designer style, never one the form already uses."""

    def __init__(self):
        self.reserved = {"verticalLayout", "genLayoutGrGeneral_2", "horizontalLayout_46"}
        self.used = set()
        self.count = {}

    def take(self, base):
        while True:
            n = self.count.get(base, 0) + 1
            self.count[base] = n
            name = "%s_%d" % (base, n)
            if name not in self.used and name not in self.reserved:
                self.used.add(name)
                return name

    def exact(self, name):
        if name in self.used:
            raise ValueError("name used twice: " + name)
        self.used.add(name)
        return name


names = Names()
FIELDS = {f["name"]: f for f in F.all_fields()}


def hbox(items, name=None, spacing=None, margins=None, stretch=None):
    return Layout("QHBoxLayout", names.exact(name) if name else names.take("horizontalLayout"),
                  items, spacing=spacing, margins=margins, stretch=stretch)


def vbox(items, name=None, spacing=None, margins=None, stretch=None, constraint=None):
    return Layout("QVBoxLayout", names.exact(name) if name else names.take("verticalLayout"),
                  items, spacing=spacing, margins=margins, stretch=stretch, constraint=constraint)


def grid(cells, hspacing, vspacing, margins=None):
    return Layout("QGridLayout", names.take("gridLayout"), cells, hspacing=hspacing, vspacing=vspacing,
                  margins=margins)


def row_of(field_name, items, spacing=None, margins=None, stretch=None):
    """The row layout of a field: "horizontalLayout" followed by the field name."""
    return hbox(items, name="horizontalLayout" + field_name, spacing=spacing, margins=margins,
                stretch=stretch)


def spacer(w=40, h=20, hpolicy="Expanding"):
    return Spacer(names.take("horizontalSpacer"), w, h, hpolicy)


def label(name, text="", sizes="", align=None, extra=()):
    props = size_props(sizes)
    props.append(("text", text))
    if align:
        props.append(("alignment", qset(align)))
    props.extend(extra)
    return Widget("QLabel", name, props)


ALIGN = {
    "right": "Qt::AlignRight|Qt::AlignTrailing|Qt::AlignVCenter",
    "center": "Qt::AlignCenter",
    "left": "Qt::AlignLeading|Qt::AlignLeft|Qt::AlignVCenter",
}


def caption(key):
    f = FIELDS[key]
    assert f["caption"] is not None, key
    return label(key + "LabelG", f["caption"], f["caption_size"],
                 ALIGN.get(f["extra"].get("caption_align")))


def readout(key):
    f = FIELDS[key]
    assert f["readout"], key
    props = size_props(f["readout_size"])
    if f["readout_text"] is not None:
        props.append(("text", f["readout_text"]))
    if f["readout_readonly"]:
        props.append(("readOnly", True))
    return Widget("QLineEdit", "%s_%s_Expression" % (key, F.MAP), props)


def control(key):
    f = FIELDS[key]
    ex = f["extra"]
    props = []
    if ex.get("explicit_enabled"):
        props.append(("enabled", True))
    if ex.get("disabled"):
        props.append(("enabled", False))
    props.extend(size_props(f["size"]))
    if f["tip"]:
        props.append(("toolTip", F.form_tool_tip(f)))
    if ex.get("right_to_left"):
        props.append(("layoutDirection", enum("Qt::RightToLeft")))
    items = []
    if f["cls"] == "QCheckBox":
        props.append(("text", f["text"]))
    elif f["cls"] == "QLineEdit":
        if f["text"] is not None:
            props.append(("text", f["text"]))
        if ex.get("read_only"):
            props.append(("readOnly", True))
    elif f["cls"] == "QLabel":
        props.append(("text", ""))
        props.append(("pixmap", pixmap("Bulb-disabled.png")))
    elif f["cls"] == "QSpinBox":
        if ex.get("explicit_enabled"):
            props.append(("readOnly", False))
    elif f["cls"] == "QComboBox":
        items = f["items"]
    return Widget(f["cls"], F.object_name(f), props, items=items)


def group(name, title, layout, sizes=""):
    props = size_props(sizes)
    props.append(("title", title))
    return Widget("QGroupBox", name, props, layout=layout)


def page_button(name, text, sizes=""):
    return Widget("QPushButton", name, size_props(sizes) + [("text", text)])


def margins(l, t, r, b):
    return (l, t, r, b)


# ---- the central area ------------------------------------------------------------------------

def start_group():
    stack1 = vbox([caption("ID"), caption("Fx")], spacing=2)
    stack2 = vbox([row_of("ID", [control("ID"), control("Release")]),
                   row_of("Fx", [control("Fx")])], spacing=2)
    stack3 = vbox([row_of("AOK", [caption("AOK"), control("AOK"),
                                  page_button("ButtonGrGenServ", "General Service")]),
                   row_of("CLK_EN", [control("CLK_EN")])], spacing=2)
    return group("StartZR", "", hbox([stack1, stack2, stack3], spacing=2, margins=margins(4, 4, 4, 4)))


def clock_group():
    cells = [("CLK_SOURCE", 0, 0), ("PLL_CDiv", 0, 1), ("CLK_DC", 0, 2),
             ("CLK_OUT_TP", 1, 0), ("CLK_AMP", 1, 1), ("CLK_CMOS_LVL", 1, 2)]
    layout = grid([Cell(row_of(k, [caption(k), control(k)]), r, c) for k, r, c in cells], 8, 4,
                  margins=margins(4, 10, 4, 4))
    return group("GrClock", "Clock settings", layout)


def sampling_group():
    rows = [row_of("FS_IN_LVDS_MD", [caption("FS_IN_LVDS_MD"), control("FS_IN_LVDS_MD")]),
            row_of("FS_IN_LVDS_R", [control("FS_IN_LVDS_R_ON"), spacer(), caption("FS_IN_LVDS_R"),
                                    control("FS_IN_LVDS_R")])]
    return group("GrES", "External sampling frequency settings",
                 vbox(rows, spacing=4, margins=margins(4, 10, 4, 4)))


def temperature_group():
    rows = [row_of("TS_MD", [caption("TS_MD"), control("TS_MD"), control("TS_EXE")], stretch="1,1,1"),
            row_of("TS_code", [caption("TS_code"), readout("TS_code"), control("TS_code")])]
    return group("GrTS", "Temperature sensor", vbox(rows, spacing=4, margins=margins(4, 10, 4, 4)))


def header_row(ch):
    button = page_button("ButtonGrSCh" + ch, "+", "fixed 20x20")
    return row_of("Ch%s_EN" % ch, [spacer(), control("Ch%s_EN" % ch), control("Ch%s_AOK" % ch),
                                   caption("Ch%s_AOK" % ch), button, spacer()], spacing=6)


def iq_grid(ch, i_key, q_key, text, label_name):
    """Heads "I" and "Q" over the I and Q read-outs and spin boxes of one quantity; the row's
    caption is a label of its own, the fields' captions are kept at width 0."""
    p = "Ch%s_" % ch
    cells = [
        Cell(caption(p + q_key), 0, 0),
        Cell(label("%s_I" % label_name, "I", "max height 14", ALIGN["center"]), 0, 1, 2),
        Cell(label("%s_Q" % label_name, "Q", "max height 14", ALIGN["center"]), 0, 3, 2),
        Cell(caption(p + i_key), 0, 5),
        Cell(label(label_name, text, "width 52"), 1, 0),
        Cell(readout(p + i_key), 1, 1),
        Cell(control(p + i_key), 1, 2),
        Cell(readout(p + q_key), 1, 3),
        Cell(control(p + q_key), 1, 4),
    ]
    return grid(cells, 2, 1)


EMPTY_SYN_LABEL = {"A": "lab_inv", "B": "label_2", "C": "label_3"}


def channel_column(ch):
    p = "Ch%s_" % ch

    def pair(left, right, extra=()):
        return row_of(p + left, [caption(p + left), control(p + left)] +
                      ([caption(p + right), control(p + right)] if right else []) + list(extra),
                      spacing=4)

    syn = vbox([
        pair("Flo", "PLL_LI"),
        pair("PLL_DIV_MD", "PLL_VCO_DAC_CMPH"),
        pair("PLL_DSM_N", "PLL_VCO_DAC_CMPL"),
        pair("PLL_RDiv", None, [control(p + "PLL_EXE"), label(EMPTY_SYN_LABEL[ch], "", "max 18x18")]),
        row_of(p + "QF_shift", [caption(p + "QF_shift"), readout(p + "QF_shift"), control(p + "QF_shift")],
               spacing=4),
    ], spacing=4, margins=margins(4, 8, 4, 4))

    def single(key, items):
        return row_of(p + key, items, spacing=6)

    settings = vbox([
        iq_grid(ch, "LPF_I_BW_ref", "LPF_Q_BW_ref", "IF cut-off\nfrequency", "label%s_LPF" % ch),
        single("LPF_ACS_EXE", [control(p + "LPF_ACS_EXE"), caption(p + "LPF_ACS_AOK"),
                               control(p + "LPF_ACS_AOK")]),
        single("IFA_GC_MD", [caption(p + "IFA_GC_MD"), control(p + "IFA_GC_MD")]),
        iq_grid(ch, "IFA_I_Gain", "IFA_Q_Gain", "IF gain", "label%s_IFA" % ch),
        single("IFA_OT", [caption(p + "IFA_OT"), control(p + "IFA_OT")]),
        single("ADC_CLK_TP", [caption(p + "ADC_CLK_TP"), control(p + "ADC_CLK_TP")]),
        single("IFA_ADC_OL", [caption(p + "IFA_ADC_OL"), control(p + "IFA_ADC_OL")]),
    ], spacing=4, margins=margins(4, 8, 4, 4),
        stretch="1,1,1,0,1,1,1" if ch == "A" else None,
        constraint={"A": None, "B": "QLayout::SetNoConstraint", "C": "QLayout::SetMinimumSize"}[ch])

    aad = vbox([
        single("AAD_ON", [control(p + "AAD_ON"), readout(p + "AAD_WORK"), control(p + "AAD_WORK"),
                          caption(p + "AAD_WORK"), caption(p + "AAD_SHORT"), control(p + "AAD_SHORT")]),
        single("AAD_LNA_SW", [control(p + "AAD_LNA_SW"),
                              row_of(p + "LNA1_EN_st", [caption(p + "LNA1_EN_st"), readout(p + "LNA1_EN_st"),
                                                        control(p + "LNA1_EN_st")], spacing=2)]),
        single("LNA_ON", [control(p + "LNA_ON"), caption(p + "LNA_TP"), control(p + "LNA_TP")]),
        single("AAD_MD", [caption(p + "AAD_MD"), control(p + "AAD_MD")]),
        single("AAD_DT", [caption(p + "AAD_DT"), control(p + "AAD_DT")]),
    ], spacing=4, margins=margins(4, 8, 4, 4))

    column = vbox([
        header_row(ch),
        row_of(p + "PPF_MODE", [caption(p + "PPF_MODE"), control(p + "PPF_MODE")], margins=(6, None, None, None)),
        group("Gr_MCh%s_Syn" % ch, "Synthesizer", syn),
        group("Gr_MCh%s_Set" % ch, "Channel settings", settings),
        group("Gr_MCh%s_AAD" % ch, "AAD", aad),
    ], spacing=4, margins=margins(4, 8, 4, 4), stretch="0,1,6,8,6")
    return group("GrMCh" + ch, "", column, "max width 325")


def channel_d_column():
    p = "ChD_"

    def with_readout(key, cap=True):
        return ([caption(p + key)] if cap else []) + [readout(p + key), control(p + key)]

    def half(key, items):
        return row_of(p + key, items)

    diqpc = vbox([
        hbox([half("QF_LS_shift", with_readout("QF_LS_shift")),
              half("QF_VHF_shift", with_readout("QF_VHF_shift"))]),
        hbox([half("QF_FM_shift", with_readout("QF_FM_shift")),
              half("QF_UHF_shift", with_readout("QF_UHF_shift"))]),
    ], spacing=4, margins=margins(4, 12, 4, 4))

    syn = vbox([
        hbox([half("Flo", [caption(p + "Flo"), control(p + "Flo"), spacer(10, 20, "Fixed")]),
              half("PLL_LI", [caption(p + "PLL_LI"), control(p + "PLL_LI")])], spacing=6, stretch="1,1"),
        hbox([vbox([control(p + "PLL_EXE")]),
              vbox([half("VCO_CVHI", [caption(p + "VCO_CVHI"), control(p + "VCO_CVHI")]),
                    half("VCO_CVLI", [caption(p + "VCO_CVLI"), control(p + "VCO_CVLI")])])], spacing=6),
        group("GR_DiqPC", "IQ phase correction", diqpc),
    ], spacing=4, margins=margins(4, 16, 4, 4), stretch="0,4,3")

    w115 = "width 115"

    def single(key, items, spacing=6):
        return row_of(p + key, items, spacing=spacing)

    def threshold(level, text):
        i_key, q_key = "IFA_I_AGC_%s" % level, "IFA_Q_AGC_%s" % level
        return single(i_key, [label("labelChD_AGC_" + text, text, w115),
                              readout(p + i_key), caption(p + i_key), control(p + i_key),
                              readout(p + q_key), caption(p + q_key), control(p + q_key)], spacing=2)

    settings = vbox([
        single("RF_AGC_MODE", [caption(p + "RF_AGC_MODE"), control(p + "RF_AGC_MODE")]),
        single("LNA_AGC_PST", with_readout("LNA_AGC_PST")),
        single("LNA_AGCst", [caption(p + "LNA_AGCst"), control(p + "LNA_AGCst")]),
        single("LPF_CF", with_readout("LPF_CF")),
        single("IFA_AGC_MD", [caption(p + "IFA_AGC_MD"), control(p + "IFA_AGC_MD")]),
        hbox([label("labelChD_IFA_head", "", w115), label("labelChD_IFA_head_I", "I", align=ALIGN["left"]),
              label("labelChD_IFA_head_Q", "Q", align=ALIGN["center"])], spacing=6),
        hbox([caption(p + "IFA_Q_GCst")], spacing=6),
        hbox([caption(p + "IFA_I_GCst")], spacing=6),
        hbox([caption(p + "IFA_Q_GC")], spacing=6),
        hbox([caption(p + "IFA_I_GC")], spacing=6),
        single("IFA_I_GCst", [label("labelChD_IFA_GCst", "IF gain code status", w115),
                              readout(p + "IFA_I_GCst"), control(p + "IFA_I_GCst"),
                              label("labelChD_IFA_GCst_gap", ""),
                              readout(p + "IFA_Q_GCst"), control(p + "IFA_Q_GCst")], spacing=2),
        single("IFA_I_GC", [label("labelChD_IFA_GC", "IF gain", w115),
                            readout(p + "IFA_I_GC"), control(p + "IFA_I_GC"),
                            readout(p + "IFA_Q_GC"), control(p + "IFA_Q_GC")], spacing=2),
        hbox([label("labelChD_AGC", "IF AGC thresholds:", w115),
              label("labelChD_AGC_I", "I", align=ALIGN["left"]),
              label("labelChD_AGC_Q", "Q", align=ALIGN["center"])], spacing=2),
        threshold("HL", "Upper"),
        threshold("LL", "Lower"),
        single("IFA_OT", [caption(p + "IFA_OT"), control(p + "IFA_OT")]),
        single("IFA_BUF_OP", [caption(p + "IFA_BUF_OP"), control(p + "IFA_BUF_OP")]),
        single("IFA_ADC_CLK_TP", [caption(p + "IFA_ADC_CLK_TP"), control(p + "IFA_ADC_CLK_TP")]),
        single("IFA_ADC_OL", [caption(p + "IFA_ADC_OL"), control(p + "IFA_ADC_OL")]),
    ], spacing=4, margins=margins(4, 12, 4, 4),
        stretch=",".join("1" if i in (0, 1, 2, 3, 4, 10, 11, 13, 14, 16, 17, 18) else "0" for i in range(19)))

    logo = label("LodoLabel", "", extra=[("pixmap", pixmap("tessan.png"))])
    column = vbox([
        header_row("D"),
        group("Gr_MChD_Syn", "Synthesizer", syn),
        group("Gr_MChD_Set", "Channel settings", settings),
        logo,
    ], spacing=4, margins=margins(4, 8, 4, 4), stretch="0,6,14,0")
    return group("GrMChD", "", column, "max width 380")


def central():
    general = hbox([start_group(), clock_group(), sampling_group(), temperature_group()],
                   name="genLayoutGrGeneral_2", spacing=2, margins=margins(2, 6, 2, 2), stretch="2,5,2,1")
    channels = hbox([channel_column("A"), channel_column("B"), channel_column("C"), channel_d_column()],
                    name="horizontalLayout_46", spacing=6)
    layout = vbox([general, channels], name="verticalLayout", spacing=1, margins=margins(1, 1, 1, 1))
    return Widget("QWidget", "centralWidget", [("sizePolicy", policy("MinimumExpanding", "Preferred"))],
                  layout=layout)


# ---- writer ----------------------------------------------------------------------------------

class Writer:
    def __init__(self):
        self.lines = []

    def put(self, depth, text):
        self.lines.append(" " * depth + text)

    def prop(self, depth, name, value):
        self.put(depth, '<property name="%s">' % name)
        self.put(depth + 1, value_xml(value))
        self.put(depth, "</property>")

    def widget(self, depth, w):
        self.put(depth, "<widget class=%s name=%s>" % (quoteattr(w.cls), quoteattr(w.name)))
        for name, value in w.props:
            self.prop(depth + 1, name, value)
        for text in w.items:
            self.put(depth + 1, "<item>")
            self.prop(depth + 2, "text", text)
            self.put(depth + 1, "</item>")
        if w.layout:
            self.layout(depth + 1, w.layout)
        for child in w.children:
            self.widget(depth + 1, child)
        self.put(depth, "</widget>")

    def layout(self, depth, lay):
        attrs = "class=%s name=%s" % (quoteattr(lay.cls), quoteattr(lay.name))
        if lay.stretch:
            attrs += " stretch=%s" % quoteattr(lay.stretch)
        self.put(depth, "<layout %s>" % attrs)
        if lay.constraint:
            self.prop(depth + 1, "sizeConstraint", enum(lay.constraint))
        if lay.spacing is not None:
            self.prop(depth + 1, "spacing", lay.spacing)
        if lay.hspacing is not None:
            self.prop(depth + 1, "horizontalSpacing", lay.hspacing)
        if lay.vspacing is not None:
            self.prop(depth + 1, "verticalSpacing", lay.vspacing)
        if lay.margins:
            for side, m in zip(("left", "top", "right", "bottom"), lay.margins):
                if m is not None:
                    self.prop(depth + 1, side + "Margin", m)
        for item in lay.items:
            cell = ""
            if isinstance(item, Cell):
                cell = ' row="%d" column="%d"' % (item.row, item.column)
                if item.colspan > 1:
                    cell += ' colspan="%d"' % item.colspan
                item = item.obj
            self.put(depth + 1, "<item%s>" % cell)
            if isinstance(item, Widget):
                self.widget(depth + 2, item)
            elif isinstance(item, Layout):
                self.layout(depth + 2, item)
            else:
                self.spacer(depth + 2, item)
            self.put(depth + 1, "</item>")
        self.put(depth, "</layout>")

    def spacer(self, depth, s):
        self.put(depth, "<spacer name=%s>" % quoteattr(s.name))
        self.prop(depth + 1, "orientation", enum(s.orientation))
        self.prop(depth + 1, "sizeType", enum("QSizePolicy::" + s.hpolicy))
        self.prop(depth + 1, "sizeHint", Raw('<size><width>%d</width><height>%d</height></size>' % (s.w, s.h)))
        self.put(depth, "</spacer>")

    def action(self, depth, name, picture, text, tip, shortcut):
        self.put(depth, "<action name=%s>" % quoteattr(name))
        if name == "action_ICGUI":
            self.prop(depth + 1, "checkable", True)
        self.prop(depth + 1, "icon", Raw('<iconset resource="%s"><normaloff>:/%s.png</normaloff>'
                                         ":/%s.png</iconset>" % (QRC, picture, picture)))
        self.prop(depth + 1, "text", text)
        self.prop(depth + 1, "toolTip", tip)
        self.prop(depth + 1, "font", Raw("<font><pointsize>10</pointsize></font>"))
        self.prop(depth + 1, "shortcut", shortcut)
        self.put(depth, "</action>")

    def toolbar(self, depth, name, area, title, limited, actions):
        self.put(depth, '<widget class="QToolBar" name=%s>' % quoteattr(name))
        if limited:
            self.prop(depth + 1, "minimumSize", size(0, 0))
            self.prop(depth + 1, "maximumSize", size(MAX, 25))
        if name == "toolBar_IC":
            self.prop(depth + 1, "styleSheet", notr(""))
        self.prop(depth + 1, "windowTitle", title)
        self.prop(depth + 1, "movable", False)
        if limited:
            self.prop(depth + 1, "iconSize", size(48, 20))
        self.put(depth + 1, '<attribute name="toolBarArea">')
        self.put(depth + 2, "<enum>%s</enum>" % area)
        self.put(depth + 1, "</attribute>")
        self.put(depth + 1, '<attribute name="toolBarBreak">')
        self.put(depth + 2, "<bool>false</bool>")
        self.put(depth + 1, "</attribute>")
        for a in actions:
            self.put(depth + 1, "<addaction name=%s/>" % quoteattr(a))
        self.put(depth, "</widget>")


def form():
    w = Writer()
    w.put(0, '<?xml version="1.0" encoding="UTF-8"?>')
    w.put(0, "<!-- Made by tools/mainform/make-mainform.py from tools/mainform/fields.py; "
             "edit those and run it again. -->")
    w.put(0, '<ui version="4.0">')
    w.put(1, "<class>MainClass</class>")
    w.put(1, '<widget class="QMainWindow" name="MainClass">')
    w.prop(2, "enabled", True)
    w.prop(2, "geometry", Raw("<rect><x>0</x><y>0</y><width>1380</width><height>780</height></rect>"))
    w.prop(2, "sizePolicy", policy("Ignored", "Ignored"))
    w.prop(2, "minimumSize", size(0, 0))
    w.prop(2, "windowTitle", "ZR7415v2")
    w.prop(2, "styleSheet", notr(STYLE_SHEET))
    w.widget(2, central())
    for tb in TOOLBARS:
        w.toolbar(2, *tb)
    for a in ACTIONS:
        w.action(2, *a)
    w.put(2, '<action name="action_ExpertMode">')
    w.prop(3, "checked", False)
    w.prop(3, "enabled", True)
    w.prop(3, "text", "Настройки ПО")
    w.prop(3, "visible", True)
    w.prop(3, "iconVisibleInMenu", True)
    w.put(2, "</action>")
    w.put(1, "</widget>")
    w.put(1, '<layoutdefault spacing="6" margin="11"/>')
    w.put(1, "<resources>")
    w.put(2, '<include location="%s"/>' % QRC)
    w.put(1, "</resources>")
    w.put(1, "<connections/>")
    w.put(0, "</ui>")
    return "\n".join(w.lines) + "\n"


def main():
    args = sys.argv[1:]
    check = "--check" in args
    args = [a for a in args if a != "--check"]
    out = Path(args[0]) if args else Path(__file__).resolve().parents[2] / "forms" / "mainclass.ui"
    text = form()
    if check:
        if not out.exists() or out.read_text(encoding="utf-8") != text:
            print("%s differs from tools/mainform/make-mainform.py; rerun it" % out, file=sys.stderr)
            return 1
        return 0
    out.write_text(text, encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
