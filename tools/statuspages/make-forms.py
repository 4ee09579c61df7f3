#!/usr/bin/env python3
"""Writes the forms of the AOK, general-service and all-statuses pages.

Usage: make-forms.py [FORMS_DIR]           write the forms (default: forms/ of the repository)
       make-forms.py --check [FORMS_DIR]   exit 1 when a committed form differs from what
                                           would be written

The pages' bound controls are named from their register and bits, so the tables below
are the one place to change a field; rerun and commit the .ui files it writes.
"""
import os
import sys
from xml.sax.saxutils import escape

MAP = "ZR7415v2"

STATUS_STYLE = (
    "QGroupBox\n {\n\tbackground:qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #aae0e0, "
    "stop: 1 #FFFFFF);\n    border: 2px solid gray;\n    border-radius: 5px;\n    margin-top: 3ex;\n }"
    "\n\nQGroupBox::title\n{\n\tsubcontrol-origin: margin;\n    subcontrol-position: top center; \n"
    "    padding: 0 3px;\n    border: 2px solid gray;\n    border-radius: 5px;\n"
    "\tbackground-color: #FFFFFF;\n}\n \n \nQWidget#%s\n{\tbackground-color: #FFFFFF;}"
)


def bound_name(field, reg, hi, lo):
    return "ZR_%s_%s_%d_%d" % (field, MAP, 8 * reg + 7 - hi, hi - lo + 1)


def form_tip(field, reg, hi, lo):
    return "%s: Reg%d+%d (%d)\n" % (field, reg, hi, hi - lo + 1)


# Tree nodes. Layouts: (kind, name, children, settings); kind is "hbox", "vbox" or "form"
# (a form layout's children are (left, right) pairs).
def cb(field, reg, bit, text):
    return ("checkbox", field, reg, bit, text)


# Wide enough, in the program's 8-point font, for the longest caption and read-out text.
STATUS_CAPTION_WIDTH = 170
READOUT_WIDTH = 40


def row(field, reg, hi, lo, control, caption, items=None, readout=False, fixed=False):
    return ("row", field, reg, hi, lo, control, caption, items or [], readout, fixed)


def group(name, title, layout):
    return ("group", name, title, layout)


def box(kind, name, children, spacing=None, margins=None):
    return (kind, name, children, {"spacing": spacing, "margins": margins})


class Writer:
    def __init__(self):
        self.lines = []

    def put(self, depth, text):
        self.lines.append(" " * depth + text)

    def string_property(self, depth, name, value, notr=False):
        self.put(depth, '<property name="%s">' % name)
        self.put(depth + 1, "<string%s>%s</string>" % (' notr="true"' if notr else "", escape(value)))
        self.put(depth, "</property>")

    def size_property(self, depth, name, width, height):
        self.put(depth, '<property name="%s">' % name)
        self.put(depth + 1, "<size>")
        self.put(depth + 2, "<width>%d</width>" % width)
        self.put(depth + 2, "<height>%d</height>" % height)
        self.put(depth + 1, "</size>")
        self.put(depth, "</property>")

    def layout_settings(self, depth, settings):
        if settings.get("spacing") is not None:
            self.put(depth, '<property name="spacing">')
            self.put(depth + 1, "<number>%d</number>" % settings["spacing"])
            self.put(depth, "</property>")
        if settings.get("margins") is not None:
            for side, value in zip(("left", "top", "right", "bottom"), settings["margins"]):
                self.put(depth, '<property name="%sMargin">' % side)
                self.put(depth + 1, "<number>%d</number>" % value)
                self.put(depth, "</property>")

    def item(self, depth, node, cell=""):
        self.put(depth, "<item%s>" % cell)
        self.node(depth + 1, node)
        self.put(depth, "</item>")

    def layout(self, depth, node):
        kind, name, children, settings = node
        cls = {"hbox": "QHBoxLayout", "vbox": "QVBoxLayout", "form": "QFormLayout",
               "grid": "QGridLayout"}[kind]
        self.put(depth, '<layout class="%s" name="%s">' % (cls, name))
        self.layout_settings(depth + 1, settings)
        if kind == "form":
            for r, pair in enumerate(children):
                for c, child in enumerate(pair):
                    self.item(depth + 1, child, ' row="%d" column="%d"' % (r, c))
        elif kind == "grid":
            for child in children:
                self.item(depth + 1, child, ' row="0" column="0" rowspan="1" colspan="1"')
        else:
            for child in children:
                self.item(depth + 1, child)
        self.put(depth, "</layout>")

    def widget_open(self, depth, cls, name, native=False):
        self.put(depth, '<widget class="%s" name="%s"%s>' % (cls, name, ' native="true"' if native else ""))

    def node(self, depth, node):
        kind = node[0]
        if kind == "checkbox":
            _, field, reg, bit, text = node
            self.widget_open(depth, "QCheckBox", bound_name(field, reg, bit, bit))
            self.string_property(depth + 1, "toolTip", form_tip(field, reg, bit, bit))
            self.string_property(depth + 1, "text", text)
            self.put(depth, "</widget>")
        elif kind == "row":
            self.row(depth, node)
        elif kind == "group":
            _, name, title, layout = node
            self.widget_open(depth, "QGroupBox", name)
            self.string_property(depth + 1, "title", title)
            self.layout(depth + 1, layout)
            self.put(depth, "</widget>")
        elif kind == "plain":
            _, name, layout = node
            self.widget_open(depth, "QWidget", name, native=True)
            self.layout(depth + 1, layout)
            self.put(depth, "</widget>")
        elif kind == "button":
            _, name, text = node
            self.widget_open(depth, "QPushButton", name)
            self.string_property(depth + 1, "text", text)
            self.put(depth, "</widget>")
        else:
            self.layout(depth, node)

    def row(self, depth, node):
        _, field, reg, hi, lo, control, caption, items, readout, fixed = node
        self.put(depth, '<layout class="QHBoxLayout" name="horizontalLayout%s">' % field)
        self.put(depth + 1, "<item>")
        self.widget_open(depth + 2, "QLabel", field + "LabelG")
        if fixed:
            self.size_property(depth + 3, "minimumSize", STATUS_CAPTION_WIDTH, 0)
            self.size_property(depth + 3, "maximumSize", STATUS_CAPTION_WIDTH, 16777215)
        self.string_property(depth + 3, "text", caption)
        self.put(depth + 2, "</widget>")
        self.put(depth + 1, "</item>")
        if readout:
            self.put(depth + 1, "<item>")
            self.widget_open(depth + 2, "QLineEdit", "%s_%s_Expression" % (field, MAP))
            self.size_property(depth + 3, "minimumSize", READOUT_WIDTH, 0)
            self.put(depth + 2, "</widget>")
            self.put(depth + 1, "</item>")
        cls = {"line": "QLineEdit", "combo": "QComboBox", "spin": "QSpinBox"}[control]
        self.put(depth + 1, "<item>")
        self.widget_open(depth + 2, cls, bound_name(field, reg, hi, lo))
        for text in items:
            self.put(depth + 3, "<item>")
            self.string_property(depth + 4, "text", text)
            self.put(depth + 3, "</item>")
        self.string_property(depth + 3, "toolTip", form_tip(field, reg, hi, lo))
        self.put(depth + 2, "</widget>")
        self.put(depth + 1, "</item>")
        self.put(depth, "</layout>")


def form_text(page, size, title, top):
    w = Writer()
    w.put(0, '<?xml version="1.0" encoding="UTF-8"?>')
    w.put(0, "<!-- Made by tools/statuspages/make-forms.py from its tables; "
             "edit those and run it again. -->")
    w.put(0, '<ui version="4.0">')
    w.put(1, "<class>%s</class>" % page)
    w.widget_open(1, "QWidget", page)
    w.put(2, '<property name="geometry">')
    w.put(3, "<rect>")
    for tag, value in (("x", 0), ("y", 0), ("width", size[0]), ("height", size[1])):
        w.put(4, "<%s>%d</%s>" % (tag, value, tag))
    w.put(3, "</rect>")
    w.put(2, "</property>")
    w.string_property(2, "styleSheet", STATUS_STYLE % page, notr=True)
    w.string_property(2, "windowTitle", title)
    w.layout(2, top)
    w.put(1, "</widget>")
    w.put(1, "<resources/>")
    w.put(1, "<connections/>")
    w.put(0, "</ui>")
    return "\n".join(w.lines) + "\n"


def aok_page(page, boxes):
    inner = ("plain", page + "1", box("vbox", "verticalLayout", boxes))
    return box("grid", "centralGrid", [inner])


AOK_PAGES = [
    ("dockMain", (140, 122), "Main AOK", [
        cb("ChA_AOK_CFG", 3, 3, 'Channel "A" AOK'),
        cb("ChB_AOK_CFG", 3, 2, 'Channel "B" AOK'),
        cb("ChC_AOK_CFG", 3, 1, 'Channel "C" AOK'),
        cb("ChD_AOK_CFG", 3, 0, 'Channel "D" AOK'),
    ]),
    ("dockA", (174, 145), "AOK A", [
        cb("ChA_EXE_AOK_CFG", 15, 2, "Tuning execute AOK"),
        cb("ChA_LPF_ACS_AOK_CFG", 15, 0, "LPF autocalibration AOK"),
        cb("ChA_PLL_LI_AOK_CFG", 15, 4, "PLL status AOK"),
        cb("ChA_AAD_AOK_CFG", 15, 1, "Active antenna AOK"),
        cb("ChA_PLL_VC_AOK_CFG", 15, 3, "VCO voltage level AOK"),
    ]),
    ("dockB", (174, 145), "AOK B", [
        cb("ChB_PLL_VC_AOK_CFG", 37, 3, "VCO voltage level AOK"),
        cb("ChB_EXE_AOK_CFG", 37, 2, "Tuning execute AOK"),
        cb("ChB_LPF_ACS_AOK_CFG", 37, 0, "LPF autocalibration AOK"),
        cb("ChB_PLL_LI_AOK_CFG", 37, 4, "PLL status AOK"),
        cb("ChB_AAD_AOK_CFG", 37, 1, "Active antenna AOK"),
    ]),
    ("dockC", (174, 145), "AOK C", [
        cb("ChC_AAD_AOK_CFG", 59, 1, "Active antenna AOK"),
        cb("ChC_EXE_AOK_CFG", 59, 2, "Tuning execute AOK"),
        cb("ChC_PLL_VC_AOK_CFG", 59, 3, "VCO voltage level AOK"),
        cb("ChC_LPF_ACS_AOK_CFG", 59, 0, "LPF autocalibration AOK"),
        cb("ChC_PLL_LI_AOK_CFG", 59, 4, "PLL status AOK"),
    ]),
    ("dockD", (168, 99), "Main AOK", [
        cb("ChD_EXE_AOK_CFG", 86, 0, "Tuning execute AOK"),
        cb("ChD_PLL_LI_AOK_CFG", 86, 2, "PLL status AOK"),
        cb("ChD_PLL_VC_AOK_CFG", 86, 1, "VCO voltage level AOK"),
    ]),
]

VOLTAGES = ["V12", "1.1125V", "1.1500V", "1.1750V", "1.2000V", "1.2250V", "1.2500V", "1.2750V"]

GEN_SERV = box("grid", "centralGrid", [
    group("GrGenServ1", "General Service", box("vbox", "genLayoutGrGenServ", [
        box("form", "genLayoutGrGenServ1", [
            (cb("CFB_LDO_EN", 109, 2, "Clk freq buffer voltage regulator"),
             cb("RS_EN", 109, 6, "Reference current source")),
            (cb("CFB_EN", 109, 3, "Clk frequency buffer"),
             cb("CLK_ADC_EN", 109, 1, "ADC sampling frequency")),
            (cb("CL_E2C_EN", 109, 7, "Control logic ECL to CMOS former"),
             cb("FS_IN_EN", 109, 0, "External sampling freq input")),
        ]),
        cb("LNA_RC_AUTO", 110, 6, "LNA_RC bits automatic selection depending from Flo"),
        group("GrCFBLVDS", "CFB LVDS", box("vbox", "genLayoutGrCFBLVDS", [
            row("CFB_LVDS_CC_BUF", 111, 5, 4, "combo", "Current",
                ["0.30 mA", "0.45 mA", "0.60 mA", "0.75 mA"]),
            row("CFB_LVDS_MODE", 111, 3, 3, "combo", "Reference current source",
                ["from internal resistor", "from external resistor"]),
            row("CFB_LVDS_VC", 111, 2, 0, "combo", "Output voltage", VOLTAGES),
        ])),
        cb("CFB_LOTest_ON", 110, 2, "CFB LO test frequency"),
        row("LOTest_SOURCE", 110, 1, 0, "combo", "LO test frequency source",
            ["PLL A", "PLL B", "PLL C", "PLL D"]),
        group("GrROB", "ROB", box("vbox", "genLayoutGrROB", [
            box("hbox", "genLayoutGrROB1", [
                cb("ROB_PLL_EN", 109, 5, "PLL ROB"),
                cb("ROB_CFB_EN", 109, 4, "CFB ROB"),
            ]),
            row("ROB_CC", 110, 5, 5, "combo", "Current", ["0.29 mA", "0.42 mA"]),
            cb("ROB_CAP_OFF", 110, 4, "Internal capacitor disable"),
        ])),
        group("GrChDMode", "Chanel D Packet Mode Enables", box("form", "genLayoutGrChDMode", [
            (cb("ChD_PM_VCO_EN", 108, 0, "VCO "), cb("ChD_PM_LPF_EN", 108, 1, "LPF")),
            (cb("ChD_PM_Reg18_EN", 108, 3, "Voltage regulator"),
             cb("ChD_PM_IFA_EN", 108, 6, "LPF+IFA")),
            (cb("ChD_PM_Synth_EN", 108, 5, "Synthesizer"),
             cb("ChD_PM_RS_EN", 108, 2, "Reference source")),
            (cb("ChD_PM_LnaMix_EN", 108, 7, "LNA+Mixer+RF AGC"),
             cb("ChD_PM_ROB_EN", 108, 4, "Reference osc buffer")),
        ])),
        cb("ChD_PM_EN", 107, 0, "Packet mode enable"),
        ("button", "ButtonGrAllSS", "All service statuses"),
    ])),
], spacing=4, margins=(4, 4, 4, 4))


def status_line(field, reg, hi, lo, caption):
    return row(field, reg, hi, lo, "line", caption, fixed=True)


def channel_statuses(ch, vco_bit, lna_reg, aad_reg, aad_hi, mix_reg, mix_hi):
    return group("GR_%sESS" % ch, ch, box("vbox", "genLayoutGR_%sESS" % ch, [
        box("hbox", "genLayoutGR_%sESS1" % ch, [
            cb(ch + "_PLL_VCO_2G4_EN", 279, vco_bit, "VCO#1 enable"),
            cb(ch + "_PLL_VCO_3G1_EN", 279, vco_bit + 1, "VCO#2 enable"),
        ]),
        status_line(ch + "_LNA_CC", lna_reg, 5, 3, "LNA reference current"),
        status_line(ch + "_LNA_RC", lna_reg, 2, 0, "LNA output  resonant circuit freq."),
        status_line(ch + "_AAD_DT_out", aad_reg, aad_hi, aad_hi - 3, "AAD threshold status"),
        status_line(ch + "_MIX_CC_st", mix_reg, mix_hi, mix_hi - 2, ch + "_MIX_CC_st"),
    ], spacing=4, margins=(4, 8, 4, 4)))


ALL_SS = box("grid", "centralGrid", [
    group("GrAllSS1", "All service statuses", box("vbox", "genLayoutGrAllSS", [
        box("hbox", "genLayoutGrAllSS1", [
            cb("ROB_CFB_EN_out", 278, 3, "ROB_CFB_EN_out"),
            cb("RS_EN_out", 278, 4, "RS_EN_out"),
        ]),
        status_line("XTAL_CLK_REQ", 278, 2, 2, "XTAL_CLK_REQ"),
        status_line("CFB_LDO_VS", 278, 1, 0, "CFB_LDO_VS"),
        channel_statuses("ChA", 0, 280, 287, 3, 289, 2),
        channel_statuses("ChB", 2, 281, 287, 7, 289, 5),
        channel_statuses("ChC", 4, 282, 288, 3, 290, 2),
        group("GR_ChDESS", "ChD", box("vbox", "genLayoutGR_ChDESS", [
            box("hbox", "genLayoutGR_ChDESS1", [
                cb("ChD_Vco1G1_EN", 283, 4, "VCO#1 enable"),
                cb("ChD_Vco1G5_EN", 283, 5, "VCO#2 enable"),
                cb("ChD_Vco4G4_EN", 283, 6, "VCO#3 enable"),
            ]),
            status_line("ChD_VCO_CC", 283, 1, 0, "VCO current"),
            status_line("ChD_VCOB_CC", 283, 3, 2, "VCO buffer current"),
            group("groupBox_22", "Voltage detector bounds", box("hbox", "genLayoutgroupBox_22", [
                row("ChD_SAS_UB_1", 263, 7, 4, "spin", "Upper", readout=True),
                row("ChD_SAS_LB_1", 263, 3, 0, "spin", "Lower ", readout=True),
            ], spacing=4, margins=(4, 8, 4, 4))),
            status_line("ChD_TRF_RC", 286, 3, 0, "ChD_TRF_RC"),
            status_line("ChD_QF_shift", 285, 6, 0, "IQ phase trimming status"),
        ], spacing=4, margins=(4, 8, 4, 4))),
    ], margins=(4, 8, 4, 4))),
], spacing=4, margins=(4, 4, 4, 4))


def forms():
    """File name and text of every form this script owns."""
    out = [(page.lower() + ".ui", form_text(page, size, title, aok_page(page, boxes)))
           for page, size, title, boxes in AOK_PAGES]
    out.append(("grgenserv.ui", form_text("GrGenServ", (378, 575), "GrGenServ", GEN_SERV)))
    out.append(("grallss.ui", form_text("GrAllSS", (325, 775), "GrAllSS", ALL_SS)))
    return out


def main():
    args = sys.argv[1:]
    check = "--check" in args
    args = [a for a in args if a != "--check"]
    here = os.path.dirname(os.path.abspath(__file__))
    folder = args[0] if args else os.path.join(here, "..", "..", "forms")
    stale = []
    for name, text in forms():
        path = os.path.join(folder, name)
        if check:
            try:
                with open(path, encoding="utf-8") as f:
                    same = f.read() == text
            except OSError:
                same = False
            if not same:
                stale.append(path)
        else:
            with open(path, "w", encoding="utf-8") as out:
                out.write(text)
    for path in stale:
        print("%s differs from tools/statuspages/make-forms.py; rerun it" % path, file=sys.stderr)
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main())
