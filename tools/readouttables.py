#!/usr/bin/env python3
"""Writes app/rules/readouttables.cpp: the code-to-value tables behind the read-outs.

The rows below are the chip's values as they were taken. Three curves were taken only at some
codes (IFA gain in % from code 320, IFA gain in dB, the inner codes of the channel D IF gain
blocks); the codes between are filled here by linear interpolation, rounded to the precision the
read-out shows, so that the program holds rounded literals and shows the same text on every run.
Replacing them by a full measurement means replacing their rows here and regenerating.

Usage:
  readouttables.py [-o FILE]      write the source (default: app/rules/readouttables.cpp)
  readouttables.py --check FILE   exit 1 and print a diff when FILE is not what would be written
"""
import argparse
import difflib
import sys
import textwrap
from fractions import Fraction
from pathlib import Path

TOP = Path(__file__).resolve().parent.parent
DEFAULT_OUTPUT = TOP / "app" / "rules" / "readouttables.cpp"
PER_LINE = 8
COMMENT_WIDTH = 94


class DataError(Exception):
    pass


def code_of(text):
    try:
        return int(text)
    except ValueError:
        raise DataError("%r is not a code" % text.strip()) from None


def rows(text):
    """Values of a block of "code: v v v ..." lines; each line must start at the code it names."""
    values = []
    for line in text.strip().splitlines():
        code, _, rest = line.partition(":")
        if code_of(code) != len(values):
            raise DataError("row %s starts at code %d" % (code.strip(), len(values)))
        values += rest.split()
    return values


def points(text):
    """Code-to-value pairs of a block of "code:value" items."""
    result = {}
    for item in text.split():
        code, _, value = item.partition(":")
        if code_of(code) in result:
            raise DataError("code %s given twice" % code)
        result[code_of(code)] = value
    return result


LISTED = {
    "chdLnaAgcMv": """
          0: 43.86 53.82 63.78 71.73 79.69 87.64 94.89 102.15 109.4 113.77 118.13 122.5 131.2 135.54 139.88 144.22
         16: 148.56 152.9 158.35 163.8 169.25 174.7 179.08 183.46 187.84 192.22 196.6 200.98 205.36 209.74 214.12 218.5
         32: 222.15 225.8 229.45 233.1 236.75 240.4 244.05 247.7 251.35 255.0 258.65 262.3 265.94 269.58 273.23 276.87
         48: 280.51 284.15 287.79 291.43 295.07 298.72 302.36 306.0
    """,
    "chdMixAgcMv": """
          0: 21.0 21.0 21.0 24.4 27.8 31.1 34.5 37.4 40.2 43.1 46.0 48.9 51.8 54.4 57.0 59.5
         16: 62.1 64.7 67.4 70.1 72.8 75.5 78.1 80.8 83.5 86.2 89.3 92.4 95.5 98.5 101.6 104.7
         32: 107.8 109.8 111.9 113.9 115.9 118.0 120.0 129.0 134.5 140.0 145.4 150.9 156.2 161.5 166.7 172.0
         48: 182.9 193.8 204.6 215.5 237.0 258.5 279.8 301.0
    """,
    "chdQfFmShiftDeg": """
          0: 76.3 76.73 77.16 77.58 78.01 78.44 78.87 79.3 79.72 80.15 80.58 81.01 81.44 81.87 82.29 82.72
         16: 83.15 83.58 84.01 84.43 84.86 85.29 85.72 86.15 86.58 87.0 87.43 87.86 88.29 88.72 89.14 89.57
         32: 90.0 90.52 91.05 91.57 92.09 92.61 93.14 93.66 94.18 94.7 95.23 95.75 96.27 96.79 97.32 97.84
         48: 98.36 98.88 99.41 99.93 100.45 100.97 101.5 102.02 102.54 103.06 103.59 104.11 104.63 105.15 105.68 106.2
    """,
    "chdQfVhfShiftDeg": """
          0: 76.0 76.4 76.9 77.3 77.8 78.2 78.6 79.1 79.5 79.9 80.4 80.8 81.3 81.7 82.1 82.6
         16: 83.0 83.4 83.9 84.3 84.8 85.2 85.6 86.1 86.5 86.9 87.4 87.8 88.3 88.7 89.1 89.6
         32: 90.0 90.4 90.8 91.1 91.5 91.9 92.3 92.7 93.0 93.4 93.8 94.2 94.6 94.9 95.3 95.7
         48: 96.1 96.5 96.9 97.2 97.6 98.0 98.4 98.8 99.1 99.5 99.9 100.3 100.7 101.0 101.4 101.8
    """,
    "chdQfUhfShiftDeg": """
          0: 74.3 74.8 75.3 75.8 76.3 76.8 77.2 77.7 78.2 78.7 79.2 79.7 80.2 80.7 81.2 81.7
         16: 82.2 82.6 83.1 83.6 84.1 84.6 85.1 85.6 86.1 86.6 87.1 87.5 88.0 88.5 89.0 89.5
         32: 90.0 90.5 91.0 91.5 92.0 92.9 93.4 93.9 94.4 94.9 95.4 95.9 96.4 96.9 97.4 97.8
         48: 98.3 98.8 99.3 99.8 100.3 100.8 101.3 101.8 102.3 102.8 103.2 103.7 104.2 104.7 105.2 105.7
    """,
    "qfShiftDeg": """
          0: 74.1 74.6 75.1 75.6 76.1 76.6 77.1 77.6 78.1 78.6 79.1 79.6 80.1 80.6 81.1 81.7
         16: 82.2 82.7 83.2 83.7 84.2 84.7 85.2 85.7 86.2 86.6 87.1 87.6 88.1 88.6 89.1 89.5
         32: 90.0 90.4 90.9 91.3 91.7 92.2 92.6 93.1 93.5 94.1 94.6 95.2 95.7 96.3 96.9 97.4
         48: 98.0 98.5 99.1 99.5 100.0 100.4 100.9 101.3 101.8 102.2 102.7 103.1 103.6 104.0 104.5 104.9
    """,
    "lpfBandwidthMhz": """
          0: 8.9 9.2 9.4 9.7 9.9 10.2 10.5 10.7 11.0 11.2 11.5 11.7 12.0 12.3 12.5 12.8
         16: 13.0 13.3 13.6 13.8 14.1 14.3 14.6 14.8 15.1 15.3 15.5 15.8 16.0 16.3 16.5 16.7
         32: 17.0 17.2 17.5 17.7 17.9 18.2 18.4 18.6 18.9 19.1 19.4 19.6 19.8 20.1 20.3 20.5
         48: 20.7 21.0 21.2 21.4 21.6 21.9 22.1 22.3 22.6 22.8 23.0 23.2 23.5 23.7 23.9 24.1
         64: 24.4 24.6 24.8 25.0 25.2 25.5 25.7 25.9 26.1 26.3 26.5 26.7 26.9 27.2 27.4 27.6
         80: 27.8 28.0 28.2 28.4 28.6 28.9 29.1 29.3 29.5 29.7 29.9 30.1 30.3 30.5 30.7 30.9
         96: 31.1 31.3 31.5 31.6 31.8 32.0 32.2 32.4 32.6 32.8 33.0 33.2 33.4 33.6 33.8 34.0
        112: 34.2 34.4 34.6 34.8 35.0 35.2 35.3 35.5 35.7 35.9 36.1 36.3 36.5 36.7 36.9 37.1
    """,
    "chdAgcLevelMv": """
          0: 0 5 10 11 13 14 15 16 18 19 20 21 23 24 25 26
         16: 27 28 29 30 31 33 34 35 36 37 38 39 40 41 43 44
         32: 45 46 47 48 49 50 51 53 54 55 56 57 58 59 60 61
         48: 63 64 65 66 67 68 69 70 71 73 74 75 76 77 78 79
         64: 80 81 83 84 85 86 87 88 89 90 91 93 94 95 96 97
         80: 98 99 100 101 103 104 105 106 107 108 109 110 111 113 114 115
         96: 116 117 118 119 120 121 123 124 125 126 128 129 130 131 133 134
        112: 135 136 138 139 140 141 143 144 145 146 148 149 150 151 153 154
        128: 155 156 158 159 160 161 163 164 165 166 168 169 170 171 173 174
        144: 175 177 178 180 181 183 184 186 187 189 190 192 193 195 196 198
        160: 200 201 203 205 206 208 210 212 214 216 218 220 222 225 227 229
        176: 232 234 237 239 242 245 248 251 254 257 260 264 267 271 275 278
        192: 282 286 290 295 299 304 308 313 318 323 328 333 339 345 350 357
        208: 365 373 383 393 405 416 429 442 455 469 483 497 512 527 542 556
        224: 571 586 601 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1
        240: -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1
    """,
    "chdLpfCutoffMhz": """
          0: 2.59 2.641 2.692 2.743 2.794 2.845 2.895 2.945 2.996 3.046 3.096 3.145 3.195 3.244 3.294 3.343
         16: 3.392 3.44 3.489 3.538 3.586 3.634 3.682 3.73 3.778 3.826 3.873 3.92 3.968 4.015 4.062 4.108
         32: 4.155 4.201 4.248 4.294 4.34 4.385 4.431 4.477 4.522 4.567 4.612 4.657 4.702 4.747 4.791 4.835
         48: 4.88 4.924 4.968 5.011 5.055 5.098 5.142 5.185 5.228 5.27 5.313 5.356 5.398 5.44 5.482 5.524
         64: 5.566 5.608 5.649 5.69 5.732 5.773 5.814 5.854 5.895 5.935 5.976 6.016 6.056 6.095 6.135 6.175
         80: 6.214 6.253 6.292 6.331 6.37 6.409 6.447 6.485 6.524 6.562 6.6 6.637 6.675 6.712 6.75 6.787
         96: 6.824 6.86 6.897 6.934 6.97 7.006 7.042 7.078 7.114 7.15 7.185 7.22 7.256 7.291 7.326 7.36
        112: 7.395 7.429 7.464 7.498 7.532 7.565 7.599 7.633 7.666 7.699 7.732 7.765 7.798 7.831 7.863 7.895
        128: 7.928 7.96 7.992 8.023 8.055 8.086 8.118 8.149 8.18 8.21 8.241 8.272 8.302 8.332 8.362 8.392
        144: 8.422 8.452 8.481 8.51 8.54 8.569 8.598 8.626 8.655 8.683 8.712 8.74 8.768 8.795 8.823 8.851
        160: 8.878 8.905 8.932 8.959 8.986 9.013 9.039 9.065 9.092 9.118 9.144 9.169 9.195 9.22 9.246 9.271
        176: 9.296 9.32 9.345 9.37 9.394 9.418 9.442 9.466 9.49 9.514 9.537 9.56 9.584 9.607 9.63 9.652
        192: 9.675 9.697 9.72 9.742 9.764 9.785 9.807 9.829 9.85 9.871 9.892 9.913 9.934 9.955 9.975 9.995
        208: 10.016 10.036 10.056 10.075 10.095 10.114 10.134 10.153 10.172 10.19 10.209 10.228 10.246 10.264 10.282 10.3
        224: 10.318 10.336 10.353 10.37 10.388 10.405 10.422 10.438 10.455 10.471 10.488 10.504 10.52 10.535 10.551 10.567
        240: 10.582 10.597 10.612 10.627 10.642 10.657 10.671 10.685 10.7 10.714 10.728 10.741 10.755 10.768 10.782 10.795
    """,
    "chdLnaPstDbS": """
          0: -11.3 -9.4 -7.4 -5.4 -3.7 -3.2 -1.9 0.3 2.9 10.0 10.3 12.0 14.4 15.9 18.1 18.1
    """,
    "chdLnaPstDbL": """
          0: -12.0 -9.9 -7.8 -5.7 -3.7 -2.3 0.0 2.8 5.4 8.9 11.0 13.4 15.9 18.9 21.0 21.0
    """,
    "chdLnaPstDbUhf": """
          0: -16.5 -14.2 -11.8 -9.2 -6.7 -4.5 -1.5 1.7 4.8 10.3 12.7 15.2 17.6 19.9 21.8 21.8
    """,
    "chdLnaPstDbVhf": """
          0: -11.8 -9.4 -6.1 -3.8 -1.4 1.8 5.2 7.8 10.9 14.9 17.8 20.7 23.3 26.7 28.8 28.8
    """,
    "chdLnaPstDbFm": """
          0: -15.8 -13.4 -10.1 -7.7 -5.2 -2.0 1.4 4.0 7.1 9.9 12.1 14.9 17.5 20.7 22.7 22.7
    """,
    "chdQfSlopeS": """
          0: 8.8 12.6 16.3 20.1
    """,
    "chdQfSlopeL": """
          0: 5.9 8.1 9.8 11.6
    """,
}

# IFA gain in % from code 320 on, taken every 32 codes and at the last code.
IFA_GAIN_PERCENT_TAKEN = """
    320:30.0 352:32.5 384:35.0 416:37.5 448:40.1 480:42.6 512:45.1 544:48.0 576:50.9
    608:53.8 640:56.8 672:59.7 704:62.6 736:65.5 768:68.4 800:71.4 832:74.6 864:78.2
    896:81.8 928:85.3 960:88.9 992:92.5 1023:96.0
"""
IFA_GAIN_PERCENT_FORMULA_END = 320      # codes below: code x 0.09375
IFA_GAIN_PERCENT_STEP = Fraction(3, 32)

# IFA gain in dB, taken at these codes.
IFA_GAIN_DB_TAKEN = """
    0:1.7 49:1.2 64:1.4 111:1.2 128:1.8 192:1.6 232:2.2 255:7.6 256:8.1 320:15.5 384:24.9
    448:32.6 512:37.9 576:44.1 640:46.2 704:53.2 768:58.7 832:59.0 896:59.2 960:59.2
    975:59.5 1023:59.2
"""
# Points of ours that keep the curve's known shape under interpolation: the minimum 1.2 only
# at codes 49 and 111 and the maximum 59.5 only at 975, the flat start below 2.0 up to code
# 231, and no entry below 58.9 from code 800 on.
IFA_GAIN_DB_SHAPING = """
    48:1.3 50:1.3 110:1.3 112:1.3 231:2.0 800:58.9 974:59.4 976:59.4
"""

# Channel D IF gain in dB: sixteen blocks of 32 codes; block 0 taken in full, of the other
# blocks the first and the last code.
CHD_IFA_GAIN_BLOCK = 32
CHD_IFA_GAIN_BLOCK0 = """
      0: -6.34 -6.08 -5.82 -5.58 -5.34 -5.12 -4.89 -4.68 -4.47 -4.27 -4.07 -3.88 -3.69 -3.51 -3.33 -3.16
     16: -2.99 -2.83 -2.67 -2.51 -2.36 -2.21 -2.06 -1.92 -1.78 -1.64 -1.5 -1.37 -1.24 -1.12 -0.99 -0.87
"""
CHD_IFA_GAIN_BLOCK_ENDS = """
     32:-1.34  63:4.14   64:3.53  95:9.01   96:8.46 127:13.96 128:13.51 159:19.0
    160:18.49 191:23.99 192:23.39 223:28.89 224:28.37 255:33.87 256:33.41 287:38.91
    288:38.4  319:43.89 320:43.29 351:48.79 352:48.27 383:53.77 384:53.32 415:58.82
    416:58.31 447:63.82 448:63.21 479:68.73 480:68.2  511:73.74
"""


def exact(text):
    try:
        return Fraction(text)
    except ValueError:
        raise DataError("%r is not a number" % text) from None


def rounded(value, decimals):
    """value rounded to decimals places, halves up, as a decimal text with that many places."""
    units = int((value * 10 ** decimals + Fraction(1, 2)) // 1)
    sign = "-" if units < 0 else ""
    whole, frac = divmod(abs(units), 10 ** decimals)
    return "%s%d.%0*d" % (sign, whole, decimals, frac) if decimals else "%s%d" % (sign, whole)


def interpolated(taken, first, last, decimals):
    """Entries first..last: the taken points as they stand, linear in between, rounded."""
    codes = sorted(taken)
    if codes[0] != first or codes[-1] != last:
        raise DataError("points must span codes %d to %d" % (first, last))
    result = []
    for a, b in zip(codes, codes[1:]):
        va, vb = exact(taken[a]), exact(taken[b])
        for code in range(a, b):
            result.append(rounded(va + (vb - va) * (code - a) / (b - a), decimals))
    result.append(rounded(exact(taken[last]), decimals))
    for code in codes:
        if exact(result[code - first]) != exact(taken[code]):
            raise DataError("point %d:%s is finer than %d decimals" % (code, taken[code], decimals))
    return result


def ifa_gain_percent(taken):
    below = [rounded(code * IFA_GAIN_PERCENT_STEP, 1) for code in range(IFA_GAIN_PERCENT_FORMULA_END)]
    return below + interpolated(taken, IFA_GAIN_PERCENT_FORMULA_END, 1023, 1)


def ifa_gain_db(taken, shaping):
    both = dict(taken)
    for code, value in shaping.items():
        if code in both:
            raise DataError("shaping point %d overrides a taken value" % code)
        both[code] = value
    return interpolated(both, 0, 1023, 1)


def chd_ifa_gain_db(block0, ends):
    result = [rounded(exact(v), 2) for v in block0]
    if len(result) != CHD_IFA_GAIN_BLOCK:
        raise DataError("block 0 holds %d entries" % len(result))
    if len(ends) != 2 * (512 // CHD_IFA_GAIN_BLOCK - 1):
        raise DataError("block ends do not pair up")
    for first in range(CHD_IFA_GAIN_BLOCK, 512, CHD_IFA_GAIN_BLOCK):
        last = first + CHD_IFA_GAIN_BLOCK - 1
        if first not in ends or last not in ends:
            raise DataError("block %d..%d lacks an end" % (first, last))
        result += interpolated({first: ends[first], last: ends[last]}, first, last, 2)
    return result


def check_shapes(tables):
    """Refuses data that breaks what the read-outs rely on."""
    percent = [exact(v) for v in tables["ifaGainPercent"]]
    for code in range(1, len(percent)):
        if percent[code] - percent[code - 1] not in (0, Fraction(1, 10), Fraction(2, 10)):
            raise DataError("ifaGainPercent steps by %s at code %d"
                            % (percent[code] - percent[code - 1], code))
    gain = [exact(v) for v in tables["chdIfaGainDb"]]
    for first in range(CHD_IFA_GAIN_BLOCK, len(gain), CHD_IFA_GAIN_BLOCK):
        steps = {gain[c] - gain[c - 1] for c in range(first + 1, first + CHD_IFA_GAIN_BLOCK)}
        if max(steps) - min(steps) > Fraction(1, 100):
            raise DataError("chdIfaGainDb block at %d does not rise evenly" % first)
    db = [exact(v) for v in tables["ifaGainDb"]]
    low, high = min(db), max(db)
    if [c for c, v in enumerate(db) if v == low] != [49, 111] or \
            [c for c, v in enumerate(db) if v == high] != [975]:
        raise DataError("ifaGainDb lost its extremes")
    for name, values in tables.items():
        if name != "chdAgcLevelMv" and any(exact(v) == -1 for v in values):
            raise DataError("%s holds -1, which marks a missing value" % name)


def codes(taken):
    return ", ".join(map(str, sorted(taken)))


def comments(percent_taken, db_taken, db_shaping):
    """What each table holds and which of its entries are derived."""
    return {
        "ifaGainPercent": [
            "IFA gain of channels A to C in %, by the 10-bit I or Q gain code; shown with one decimal.",
            "Codes 0 to 319: code x 0.09375, rounded to 0.1 with halves up.",
            "From code 320 calibration data, taken at codes %s;" % codes(percent_taken),
            "derived: every code between, by linear interpolation rounded to 0.1 with halves up.",
        ],
        "ifaGainDb": [
            "IFA gain of channels A to C in dB, by the same codes; one decimal. Calibration data,",
            "not monotone. Taken at codes %s;" % codes(db_taken),
            "set to keep the curve's shape (sole extremes at 49, 111 and 975, flat start, high",
            "plateau): %s." % ", ".join("%d (%s)" % (c, v) for c, v in sorted(db_shaping.items())),
            "Derived: every other code, by linear interpolation rounded to 0.1 with halves up.",
        ],
        "lpfBandwidthMhz": [
            "Low-pass bandwidth of channels A to C in MHz, by the 7-bit I or Q bandwidth code.",
        ],
        "qfShiftDeg": [
            "I/Q phase of channels A to C in degrees, by the 6-bit shift code; 90.0 at code 32.",
        ],
        "chdAgcLevelMv": [
            "Channel D IF AGC level in mV, by the 8-bit level code; whole numbers. Codes 227 to 255",
            "have no level and hold NoTableValue.",
        ],
        "chdIfaGainDb": [
            "Channel D IF gain in dB, by the 9-bit gain code; two decimals. Sixteen blocks of 32",
            "codes, each block starting below the end of the one before. Taken: codes 0 to 31 and",
            "the first and last code of every later block. Derived: the inner codes of blocks 1 to",
            "15, by linear interpolation between their block's ends rounded to 0.01 (equal steps",
            "inside a block).",
        ],
        "chdLnaAgcMv": [
            "Channel D LNA AGC thresholds in mV, codes 0 to 55 of the 6-bit field; 56 to 63 have none.",
        ],
        "chdMixAgcMv": [
            "Channel D mixer output amplitude bounds in mV, codes 0 to 55 of the 6-bit field.",
        ],
        "chdLpfCutoffMhz": ["Channel D low-pass cut-off frequency in MHz, by the 8-bit code."],
        "chdQfFmShiftDeg": ["Channel D I/Q phase in degrees, FM band, by the 6-bit shift code."],
        "chdQfVhfShiftDeg": ["Channel D I/Q phase in degrees, VHF band."],
        "chdQfUhfShiftDeg": ["Channel D I/Q phase in degrees, UHF band."],
        "chdQfSlopeS": [
            "Slope of the channel D L/S phase trim by the 2-bit scale code: S band, then the other",
            "bands. Single precision on purpose: the phase read-out is computed from these very values.",
        ],
        "chdLnaPstDbS": [
            "Channel D RF gain in dB by the 4-bit LNA gain code, one table per band of the LO",
            "frequency.",
        ],
    }


# name, element type, entries; in the order of the header.
LAYOUT = [
    ("ifaGainPercent", "double", 1024), ("ifaGainDb", "double", 1024),
    ("lpfBandwidthMhz", "double", 128), ("qfShiftDeg", "double", 64),
    ("chdAgcLevelMv", "double", 256), ("chdIfaGainDb", "double", 512),
    ("chdLnaAgcMv", "double", 56), ("chdMixAgcMv", "double", 56),
    ("chdLpfCutoffMhz", "double", 256), ("chdQfFmShiftDeg", "double", 64),
    ("chdQfVhfShiftDeg", "double", 64), ("chdQfUhfShiftDeg", "double", 64),
    ("chdQfSlopeS", "float", 4), ("chdQfSlopeL", "float", 4),
    ("chdLnaPstDbS", "double", 16), ("chdLnaPstDbL", "double", 16),
    ("chdLnaPstDbUhf", "double", 16), ("chdLnaPstDbVhf", "double", 16),
    ("chdLnaPstDbFm", "double", 16),
]


def build_tables():
    """The entries of every table as decimal texts, and the comment of every table."""
    percent_taken = points(IFA_GAIN_PERCENT_TAKEN)
    db_taken, db_shaping = points(IFA_GAIN_DB_TAKEN), points(IFA_GAIN_DB_SHAPING)
    tables = {name: rows(text) for name, text in LISTED.items()}
    tables["ifaGainPercent"] = ifa_gain_percent(percent_taken)
    tables["ifaGainDb"] = ifa_gain_db(db_taken, db_shaping)
    tables["chdIfaGainDb"] = chd_ifa_gain_db(rows(CHD_IFA_GAIN_BLOCK0), points(CHD_IFA_GAIN_BLOCK_ENDS))
    for name, _, size in LAYOUT:
        if len(tables.get(name, [])) != size:
            raise DataError("%s holds %d entries, not %d" % (name, len(tables.get(name, [])), size))
    if len(tables) != len(LAYOUT):
        raise DataError("tables without a place in the layout")
    check_shapes(tables)
    return tables, comments(percent_taken, db_taken, db_shaping)


def literal(text, kind):
    if "." not in text:
        text += ".0"
    return text + ("f" if kind == "float" else "")


def source(tables, notes):
    out = [
        "// Generated by tools/readouttables.py from the rows held there; change them there and",
        "// regenerate (a test compares this file with the generator's output).",
        "",
        "#include \"readouttables.h\"",
        "",
        "namespace {",
        "",
        "// A table takes exactly as many entries as its type holds: one too few or too many fails",
        "// to compile instead of leaving a silent zero. Constant, so no start-up code builds it.",
        "template <typename T, typename... V>",
        "constexpr std::array<T, sizeof...(V)> entries(V... v)",
        "{",
        "    return {{v...}};",
        "}",
        "",
        "} // namespace",
    ]
    width = len(str(max(size for _, _, size in LAYOUT) - 1))
    for name, kind, _ in LAYOUT:
        values = tables[name]
        out.append("")
        if name in notes:
            out += ["// " + line for line in textwrap.wrap(" ".join(notes[name]), COMMENT_WIDTH)]
        out.append("const std::array<%s, %d> %s = entries<%s>(" % (kind, len(values), name, kind))
        for start in range(0, len(values), PER_LINE):
            chunk = [literal(v, kind) for v in values[start:start + PER_LINE]]
            last = start + PER_LINE >= len(values)
            out.append("    /* %*d */ %s%s" % (width, start, ", ".join(chunk), ");" if last else ","))
    return "\n".join(out) + "\n"


def main():
    parser = argparse.ArgumentParser(description="Write the read-out value tables.")
    parser.add_argument("-o", "--output", type=Path, default=DEFAULT_OUTPUT)
    parser.add_argument("--check", type=Path, metavar="FILE",
                        help="compare FILE with the generated text instead of writing")
    args = parser.parse_args()
    try:
        text = source(*build_tables())
    except DataError as error:
        print("readouttables: %s" % error, file=sys.stderr)
        return 2
    if args.check:
        try:
            have = args.check.read_text(encoding="utf-8")
        except OSError as error:
            print("readouttables: cannot read %s: %s" % (args.check, error.strerror), file=sys.stderr)
            return 2
        if have == text:
            return 0
        sys.stdout.writelines(difflib.unified_diff(
            have.splitlines(True), text.splitlines(True), str(args.check), "generated"))
        print("readouttables: %s differs from the generator's output" % args.check, file=sys.stderr)
        return 1
    try:
        args.output.write_text(text, encoding="utf-8")
    except OSError as error:
        print("readouttables: cannot write %s: %s" % (args.output, error.strerror), file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main())
