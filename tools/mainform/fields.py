"""The main window's bound controls: one entry per register field.

bits: "r.b" for one bit, "r1.b1-r2.b2" from the most to the least significant bit.
caption: the text of the label <field>LabelG (None: no caption label).
Sizes are written as in the layout notes: "fixed WxH", "width W", "height H", "max width W",
"min width W", "max height H", "max WxH", "policy H/V", several joined by "; ".
Channel A's entries stand for channels B and C too (see channel()).
"""

MAP = "ZR7415v2"


def field(name, cls, bits, caption=None, caption_size="", size="", readout=False,
          readout_size="", readout_text=None, readout_readonly=False, items=(), text=None,
          inverted=False, tip=True, **extra):
    return dict(name=name, cls=cls, bits=bits, caption=caption, caption_size=caption_size,
                size=size, readout=readout, readout_size=readout_size, readout_text=readout_text,
                readout_readonly=readout_readonly, items=list(items), text=text,
                inverted=inverted, tip=tip, extra=extra)


LAMP = "QLabel"
ADC_TYPES = ["asynchronus", "asynchronus", "clocked by falling edge", "clocked by rising edge"]
ADC_LEVELS = ["1.8V", "2.0V", "2.5V", "VCC"]
OUTPUTS = ["analog differential", "2-bit ADC"]

GENERAL = [
    field("ID", "QLineEdit", "0.7-1.3", "IC ID", "fixed 80x18", "width 70; policy Fixed/Fixed", tip=False),
    field("Release", "QLineEdit", "1.2-1.0", None, size="width 30", tip=False),
    field("Fx", "QSpinBox", "7.7-8.0", "TCXO freq, kHz", "fixed 80x18", "max width 100"),
    field("AOK", LAMP, "2.4", "AOK", "height 18", "height 18", caption_align="right"),
    field("CLK_EN", "QCheckBox", "6.4", size="max width 120", text="CLK output"),
    field("CLK_SOURCE", "QComboBox", "10.2-10.0", "Frequency source", "width 90",
          items=['PLL "A"', 'PLL "B"', 'PLL "C"', "TCXO pass-through", "external"]),
    field("PLL_CDiv", "QSpinBox", "11.7-11.0", "C-divider ratio", "min width 70", "max width 48"),
    field("CLK_DC", "QComboBox", "12.4-12.3", "DC level", "width 50",
          items=["1.8-0.25*CLK_AMP", "1.95-0.25*CLK_AMP ", "2.7-0.25*CLK_AMP ", "2.85-0.25*CLK_AMP "]),
    field("CLK_OUT_TP", "QComboBox", "10.4-10.3", "Clock output type", "width 90",
          items=["CMOS", "ECL", "LVDS", "high resistance state"]),
    field("CLK_AMP", "QComboBox", "12.6-12.5", "Amplitude", "min width 50", items=["1", "2", "3", "4"]),
    field("CLK_CMOS_LVL", "QComboBox", "12.2-12.0", "Voltage", "width 50",
          items=["1.8 V", "1.95 V", "2.7 V", "2.85 V ", "VCC - 0.1 V", "VCC - 0.1 V", "VCC - 0.1 V",
                 "VCC - 0.1 V"]),
    field("FS_IN_LVDS_MD", "QComboBox", "13.0", "Sampling frequency type", items=["ECL/CMOS", "LVDS"]),
    field("FS_IN_LVDS_R_ON", "QCheckBox", "13.1", size="width 115", text="Internal terminator",
          right_to_left=True),
    field("FS_IN_LVDS_R", "QComboBox", "13.3-13.2", "value", items=["90 Ohm", "100 Ohm", "110 Ohm"]),
    field("TS_MD", "QComboBox", "9.1", "Mode", "width 30", "width 80", items=["single", "continuous"]),
    field("TS_EXE", "QCheckBox", "9.0", size="width 60", text="Execute"),
    field("TS_code", "QSpinBox", "4.1-5.0", "Temperature", "width 70", "max width 50", readout=True,
          readout_size="width 70", explicit_enabled=True),
]

# Channel A; "BC" sizes replace the plain ones in channels B and C.
CHANNEL_A = [
    field("ChA_EN", "QCheckBox", "6.0", text='Channel "A"'),
    field("ChA_AOK", LAMP, "2.3", 'Channel "A" AOK', "max width 0", "fixed 20x20"),
    field("ChA_PPF_MODE", "QComboBox", "16.1-16.0", "Channel mode",
          items=["IQ", "Upper sideband", "Lower sideband", "Lower sideband + upper sideband"]),
    field("ChA_Flo", "QSpinBox", "17.6-19.0", "Flo, kHz", "width 75; height 18",
          "min width 83; policy Minimum/Fixed", caption_size_bc="width 75", size_bc=""),
    field("ChA_PLL_LI", LAMP, "14.5", "PLL lock", "width 110; height 18", "fixed 18x18",
          caption_size_bc="width 110"),
    field("ChA_PLL_DIV_MD", "QComboBox", "20.0", "PLL mode", "width 75; height 18",
          "min width 83; policy Preferred/Fixed", items=["integer-N", "fractional-N"],
          caption_size_bc="width 75", size_bc=""),
    field("ChA_PLL_VCO_DAC_CMPH", LAMP, "14.4", "VCO upper threshold", "width 110; height 18",
          "fixed 18x18", inverted=True, caption_size_bc="width 110"),
    field("ChA_PLL_DSM_N", "QSpinBox", "22.3-23.0", "N-divider ratio", "width 75; height 18",
          "min width 83; policy Minimum/Fixed", caption_size_bc="width 75", size_bc=""),
    # only channel A's caption ends in a blank; saved map files carry it
    field("ChA_PLL_VCO_DAC_CMPL", LAMP, "14.3", "VCO lower threshold ", "width 110; height 18",
          "fixed 18x18", inverted=True, caption_size_bc="width 110", caption_bc="VCO lower threshold"),
    field("ChA_PLL_RDiv", "QSpinBox", "21.4-21.0", "R-divider ratio", "width 75; height 18",
          "min width 83; policy Minimum/Fixed", caption_size_bc="width 75", size_bc=""),
    field("ChA_PLL_EXE", "QCheckBox", "24.0", size="fixed 100x18", text="Tuning execute",
          size_bc="width 100"),
    field("ChA_QF_shift", "QSpinBox", "35.5-35.0", "IQ phase correction", "width 100; height 18",
          readout=True, caption_size_bc="width 100"),
    field("ChA_LPF_Q_BW_ref", "QSpinBox", "26.6-26.0", "IF cut-off frequency Q", "max width 0",
          "fixed 50x18", readout=True, readout_size="height 18"),
    field("ChA_LPF_I_BW_ref", "QSpinBox", "25.6-25.0", "IF cut-off frequency I", "max width 0",
          "fixed 50x18", readout=True, readout_size="height 18"),
    field("ChA_LPF_ACS_EXE", "QCheckBox", "27.0", text="LPF calibration execute"),
    field("ChA_LPF_ACS_AOK", LAMP, "14.0", "Autocalibration status", size="fixed 18x18"),
    field("ChA_IFA_GC_MD", "QComboBox", "28.1", "IF GC mode", items=["manual", "auto"]),
    field("ChA_IFA_Q_Gain", "QSpinBox", "31.1-32.0", "IF Gain Q", "max width 0", "fixed 50x18",
          readout=True, readout_size="height 18"),
    field("ChA_IFA_I_Gain", "QSpinBox", "29.1-30.0", "IF Gain I", "max width 0", "fixed 50x18",
          readout=True, readout_size="height 18"),
    field("ChA_IFA_OT", "QComboBox", "28.0", "Output data interface", items=OUTPUTS),
    field("ChA_ADC_CLK_TP", "QComboBox", "28.5-28.4", "ADC type", items=ADC_TYPES),
    field("ChA_IFA_ADC_OL", "QComboBox", "28.3-28.2", "ADC output level", items=ADC_LEVELS),
    field("ChA_AAD_ON", "QCheckBox", "34.2", size="width 150", text="Active antenna detector"),
    field("ChA_AAD_WORK", "QSpinBox", "14.2", "connection indicator ", "max width 0", readout=True,
          readout_text="0", readout_readonly=True, tip=False),
    field("ChA_AAD_SHORT", LAMP, "14.1", "ChA active antenna current indicator ", "max width 0",
          "fixed 18x18", inverted=True),
    field("ChA_AAD_LNA_SW", "QCheckBox", "34.3", size="width 150", text="LNA1/LNA2 autoselection"),
    field("ChA_LNA1_EN_st", "QSpinBox", "14.7-14.6", "Active LNA", "width 55", readout=True,
          readout_text="0", readout_readonly=True, tip=False),
    field("ChA_LNA_ON", "QCheckBox", "34.1", size="width 150", text="LNA"),
    field("ChA_LNA_TP", "QComboBox", "34.0", "LNA type", "width 45", items=["LNA1", "LNA2"]),
    field("ChA_AAD_MD", "QComboBox", "33.0", "Restriction mode", "width 140",
          items=["current restriction", "min current restriction"]),
    field("ChA_AAD_DT", "QComboBox", "33.7-33.4", "Active antenna current", "width 140",
          items=["%d mA" % (2 * (i + 1)) for i in range(16)]),
]

# Registers further on per channel, and the fields that sit elsewhere.
CHANNEL_SHIFT = {"A": 0, "B": 22, "C": 44}
CHANNEL_OWN_BITS = {
    ("B", "EN"): "6.1", ("C", "EN"): "6.2",
    ("B", "AOK"): "2.2", ("C", "AOK"): "2.1",
}

READOUT_D = "policy Preferred/Fixed; min width 50"

CHANNEL_D = [
    field("ChD_EN", "QCheckBox", "6.3", text='Channel "D"'),
    field("ChD_AOK", LAMP, "2.0", 'Channel "D" AOK', "max width 0", "fixed 20x20"),
    field("ChD_Flo", "QSpinBox", "87.6-89.0", "Flo, kHz"),
    field("ChD_PLL_LI", LAMP, "80.0", "PLL lock", size="fixed 18x18"),
    field("ChD_PLL_EXE", "QCheckBox", "90.0", text="Tuning execute"),
    field("ChD_VCO_CVHI", LAMP, "80.2", "VCO upper threshold", size="fixed 18x18", inverted=True),
    field("ChD_VCO_CVLI", LAMP, "80.1", "VCO lower threshold", size="fixed 18x18", inverted=True),
    field("ChD_QF_LS_shift", "QSpinBox", "106.6-106.0", "L/S ", "width 25", readout=True,
          readout_size="min width 50"),
    field("ChD_QF_VHF_shift", "QSpinBox", "104.5-104.0", "VHF", "width 25", readout=True,
          readout_size="min width 50"),
    field("ChD_QF_FM_shift", "QSpinBox", "103.5-103.0", "FM", "width 25", readout=True,
          readout_size="min width 50"),
    field("ChD_QF_UHF_shift", "QSpinBox", "105.5-105.0", "UHF", "width 25", readout=True,
          readout_size="min width 50"),
    field("ChD_RF_AGC_MODE", "QComboBox", "91.1-91.0", "RF GC mode", "width 115",
          items=["manual", "auto", "external loop"]),
    field("ChD_LNA_AGC_PST", "QSpinBox", "91.6-91.3", "RF gain", "width 115", readout=True,
          readout_size=READOUT_D),
    field("ChD_LNA_AGCst", "QLineEdit", "81.3-81.0", "RF gain code status", "width 115", tip=False,
          text="n/a", read_only=True),
    field("ChD_LPF_CF", "QSpinBox", "92.7-92.0", "LPF cut-off frequency", "width 115", readout=True,
          readout_size=READOUT_D),
    field("ChD_IFA_AGC_MD", "QComboBox", "93.1-93.0", "IF GC mode", "width 115",
          items=["manual", "manual", "external loop", "auto"]),
    field("ChD_IFA_I_GCst", "QSpinBox", "82.0-83.0", "IF gain code status I", readout=True,
          readout_size=READOUT_D, disabled=True),
    field("ChD_IFA_Q_GCst", "QSpinBox", "84.0-85.0", "IF gain code status Q", readout=True,
          readout_size=READOUT_D, disabled=True),
    field("ChD_IFA_I_GC", "QSpinBox", "94.0-95.0", "IFA_I gain value in manual GC mode ", readout=True,
          readout_size=READOUT_D),
    field("ChD_IFA_Q_GC", "QSpinBox", "96.0-97.0", "IFA_Q gain value in manual GC mode ", readout=True,
          readout_size=READOUT_D),
    field("ChD_IFA_I_AGC_HL", "QSpinBox", "98.7-98.0", "IFA_I AGC thresholds: Upper", "max width 0",
          readout=True, readout_size=READOUT_D),
    field("ChD_IFA_Q_AGC_HL", "QSpinBox", "100.7-100.0", "IFA_Q AGC thresholds: Upper", "max width 0",
          readout=True, readout_size=READOUT_D),
    field("ChD_IFA_I_AGC_LL", "QSpinBox", "99.7-99.0", "IFA_I AGC thresholds: Lower", "max width 0",
          readout=True, readout_size=READOUT_D),
    field("ChD_IFA_Q_AGC_LL", "QSpinBox", "101.7-101.0", "IFA_Q AGC thresholds: Lower", "max width 0",
          readout=True, readout_size=READOUT_D),
    field("ChD_IFA_OT", "QComboBox", "93.2", "Output data interface", "width 115", items=OUTPUTS),
    field("ChD_IFA_BUF_OP", "QComboBox", "102.1-102.0", "IFA output DC level", "width 115",
          items=["0.46*VCC", "0.50*VCC", "0.53*VCC", "0.56*VCC"]),
    field("ChD_IFA_ADC_CLK_TP", "QComboBox", "93.6-93.5", "ADC type", "width 115", items=ADC_TYPES),
    field("ChD_IFA_ADC_OL", "QComboBox", "93.4-93.3", "ADC output level", "width 115", items=ADC_LEVELS),
]


def shift_bits(bits, registers):
    def one(rb):
        r, b = rb.split(".")
        return "%d.%s" % (int(r) + registers, b)
    return "-".join(one(rb) for rb in bits.split("-"))


def channel(letter):
    """Channel A's fields renamed and moved for channel B or C."""
    out = []
    for f in CHANNEL_A:
        g = dict(f, extra=dict(f["extra"]))
        short = f["name"][len("ChA_"):]
        g["name"] = "Ch%s_%s" % (letter, short)
        own = CHANNEL_OWN_BITS.get((letter, short))
        g["bits"] = own or shift_bits(f["bits"], CHANNEL_SHIFT[letter])
        for key in ("caption", "text"):
            if g[key]:
                g[key] = g[key].replace('"A"', '"%s"' % letter).replace("ChA ", "Ch%s " % letter)
        if letter != "A":
            for key in ("caption", "caption_size", "size"):
                if key + "_bc" in g["extra"]:
                    g[key] = g["extra"][key + "_bc"]
        out.append(g)
    return out


def all_fields():
    return GENERAL + channel("A") + channel("B") + channel("C") + CHANNEL_D


def first_bit_and_width(bits):
    parts = bits.split("-")
    r1, b1 = (int(v) for v in parts[0].split("."))
    r2, b2 = (int(v) for v in parts[-1].split("."))
    first = 8 * r1 + 7 - b1
    last = 8 * r2 + 7 - b2
    return first, last - first + 1


def object_name(f):
    first, width = first_bit_and_width(f["bits"])
    return "ZR_%s_%s_%d_%d%s" % (f["name"], MAP, first, width, "_I" if f["inverted"] else "")


def form_tool_tip(f):
    first, width = first_bit_and_width(f["bits"])
    return "%s: Reg%d+%d (%d)\n" % (f["name"], first // 8, 7 - first % 8, width)
