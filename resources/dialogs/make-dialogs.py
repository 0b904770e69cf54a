#!/usr/bin/env python3
"""Writes the wizard's dialog templates as Qt Designer files (Dialog22004.ui, Dialog22005.ui,
Dialog22008.ui) from their controls in dialog units.

Dialog units become pixels by the base units of the 8-point sans-serif dialog font, 6 x 13
pixels: x = du * 6 / 4, y = du * 13 / 8, each rounded to the nearest pixel (halves away from
zero). A rectangle maps its left, top, right and bottom edges, so that neighbouring controls
keep their gaps; its size is the difference of the mapped edges. A drop-down list's height in
a template is that of the box with its list open; the closed box gets 13 dialog units. An
etched line is drawn two pixels thick (a dark and a light line), so it gets at least two.

Controls are written in this order: first the decorations (picture, etched lines, group
boxes), which lie under everything and take no mouse input, then the other controls in
template order. The tab order follows the template order.

A label may be laid out wider than its template rectangle ("fit", into free room beside it,
and "align" right where it grows to the left): the templates' widths were made for a narrow
font, and the pages take the machine's sans-serif font, whose texts must fit whole. Push buttons are auto-default ones,
so that Return and Enter press the focused button.

Run it from anywhere: python3 resources/dialogs/make-dialogs.py
"""

import os
from xml.sax.saxutils import escape

BASE_X = 6
BASE_Y = 13
CLOSED_COMBO_HEIGHT = 13
ETCHED_THICKNESS = 2
PICTURE = ":/ostrell/wizard22017.png"


def mul_div(value, numerator, denominator):
    product = value * numerator
    return (product + denominator // 2) // denominator


def to_pixels(x, y, cx, cy):
    left = mul_div(x, BASE_X, 4)
    top = mul_div(y, BASE_Y, 8)
    right = mul_div(x + cx, BASE_X, 4)
    bottom = mul_div(y + cy, BASE_Y, 8)
    return left, top, right - left, bottom - top


# Control kinds: button, tree, picture, label, vline, hline, radio, combo, group, check,
# edit, list. Each control: (kind, id or None, name, text, (x, y, cx, cy), options).
SELECT_PAGE = {
    "file": "Dialog22004.ui",
    "class": "CSelectPageForm",
    "size": (326, 210),
    "controls": [
        ("button", 2, "button2", "Cancel", (147, 175, 50, 14), {}),
        ("button", 22003, "button22003", "Next  >", (205, 175, 50, 14), {}),
        ("tree", 22011, "tree22011", "", (103, 32, 194, 129), {}),
        ("button", 22029, "button22029", "Load Settings", (89, 175, 50, 14), {}),
        ("picture", None, "picture", "", (14, 20, 69, 141), {}),
        ("label", None, "labelSelectParameters", "Select Parameters:", (103, 20, 62, 8),
         {"fit": (103, 20, 194, 8)}),
        ("button", 22006, "button22006", "Convert Data", (263, 175, 50, 14), {"disabled": True}),
        ("vline", None, "lineVertical", "", (88, 20, 1, 142), {}),
        ("hline", None, "lineHorizontal", "", (89, 169, 226, 1), {}),
    ],
}

REFERENCE_PAGE = {
    "file": "Dialog22005.ui",
    "class": "CReferencePageForm",
    "size": (326, 210),
    "controls": [
        ("radio", 22012, "radio22012", "Message Index", (98, 34, 69, 10), {}),
        ("radio", 22013, "radio22013", "UE Time Stamp", (98, 62, 67, 10), {}),
        ("radio", 22014, "radio22014", "SFN (Diag Counter)", (98, 48, 78, 10), {}),
        ("label", 22016, "label22016", "Format:", (173, 73, 24, 8),
         {"fit": (160, 73, 41, 8), "align": "right"}),
        ("combo", 22015, "combo22015", "", (203, 69, 84, 30),
         {"items": ["Tessaly Time (Slow)", "Tessaly Time (Fast)", "Marroq Time", "Ticks"]}),
        ("group", None, "groupLimits", "Set Start and End Limits", (93, 95, 213, 68), {}),
        ("check", 22018, "check22018", "Set Start Point", (98, 113, 61, 10), {}),
        ("edit", 22020, "edit22020", "", (168, 110, 119, 14), {}),
        ("check", 22019, "check22019", "Set End Point", (98, 136, 59, 10), {}),
        ("edit", 22021, "edit22021", "", (167, 133, 120, 14), {}),
        ("hline", None, "lineHorizontal", "", (89, 169, 226, 1), {}),
        ("button", 22010, "button22010", "<  Back", (89, 175, 50, 14), {}),
        ("button", 2, "button2", "Cancel", (147, 175, 50, 14), {}),
        ("button", 22007, "button22007", "Next  >", (205, 175, 50, 14), {}),
        ("button", 22031, "button22031", "Convert Data", (263, 175, 50, 14), {"disabled": True}),
        ("picture", None, "picture", "", (14, 20, 69, 141), {}),
        ("group", None, "groupReference", "Set Reference Parameter", (93, 20, 213, 68), {}),
        ("vline", None, "lineVertical", "", (88, 20, 1, 143), {}),
    ],
}

SUMMARY_PAGE = {
    "file": "Dialog22008.ui",
    "class": "CSummaryPageForm",
    "size": (325, 213),
    "controls": [
        ("button", 22006, "button22006", "Convert Data", (205, 175, 50, 14), {}),
        ("button", 22009, "button22009", "<  Back", (89, 175, 50, 14), {}),
        ("label", 22022, "label22022", "Start Point:", (95, 118, 35, 8), {"fit": (95, 118, 90, 8)}),
        ("label", 22024, "label22024", "", (187, 118, 53, 8), {"fit": (187, 118, 123, 8)}),
        ("label", 22023, "label22023", "End Point:", (95, 137, 35, 8), {"fit": (95, 137, 90, 8)}),
        ("label", 22025, "label22025", "", (187, 137, 53, 8), {"fit": (187, 137, 123, 8)}),
        ("label", 22027, "label22027", "Reference Parameter:", (95, 101, 73, 8),
         {"fit": (95, 101, 90, 8)}),
        ("label", 22028, "label22028", "", (187, 101, 101, 8), {"fit": (187, 101, 123, 8)}),
        ("list", 22026, "list22026", "", (95, 33, 193, 60), {}),
        ("button", 22030, "button22030", "Save Settings", (263, 175, 50, 14), {}),
        ("label", None, "labelSelectedParameters", "Selected Parameters:", (95, 21, 106, 8), {}),
        ("button", 22032, "button22032", "Cancel", (147, 175, 50, 14), {}),
        ("hline", None, "lineHorizontal", "", (89, 169, 226, 1), {}),
        ("hline", None, "lineLabels", "", (90, 111, 225, 1), {}),
        ("label", None, "labelStatus", "Status:", (95, 154, 35, 8), {"fit": (95, 154, 90, 8)}),
        ("label", 22033, "label22033", "", (187, 154, 123, 8), {}),
        ("picture", None, "picture", "", (14, 29, 69, 141), {}),
        ("vline", None, "lineVertical", "", (89, 29, 1, 143), {}),
    ],
}

DECORATIONS = ("picture", "vline", "hline", "group")
FOCUSABLE = ("button", "tree", "radio", "combo", "check", "edit", "list")
CLASSES = {
    "button": "QPushButton",
    "tree": "QTreeWidget",
    "picture": "QLabel",
    "label": "QLabel",
    "vline": "QFrame",
    "hline": "QFrame",
    "radio": "QRadioButton",
    "combo": "QComboBox",
    "group": "QGroupBox",
    "check": "QCheckBox",
    "edit": "QLineEdit",
    "list": "QListWidget",
}


def prop(name, inner):
    return f'   <property name="{name}">\n    {inner}\n   </property>\n'


def string_prop(name, text):
    return prop(name, f"<string>{escape(text)}</string>")


def control_xml(kind, control_id, name, text, rect, options):
    x, y, cx, cy = options.get("fit", rect)
    if kind == "combo":
        cy = CLOSED_COMBO_HEIGHT
    left, top, width, height = to_pixels(x, y, cx, cy)
    if kind == "hline":
        height = max(height, ETCHED_THICKNESS)
    if kind == "vline":
        width = max(width, ETCHED_THICKNESS)
    comment = f" dialog units {rect[0]}, {rect[1]}, {rect[2]}, {rect[3]}"
    if "fit" in options:
        comment += f", laid out at {x}, {y}, {cx}, {cy}"
    if control_id is not None:
        comment = f" control {control_id}," + comment
    out = f"  <!--{comment} -->\n"
    out += f'  <widget class="{CLASSES[kind]}" name="{name}">\n'
    out += prop("geometry", f"<rect><x>{left}</x><y>{top}</y><width>{width}</width>"
                f"<height>{height}</height></rect>")
    if options.get("disabled"):
        out += prop("enabled", "<bool>false</bool>")
    if kind in ("button", "radio", "check"):
        out += string_prop("text", text)
    if kind == "button":
        # Return and Enter press a focused button (Qt does so for auto-default buttons only).
        out += prop("autoDefault", "<bool>true</bool>")
    if kind == "label":
        out += string_prop("text", text)
        out += prop("textFormat", "<enum>Qt::PlainText</enum>")
        horizontal = "Qt::AlignRight" if options.get("align") == "right" else "Qt::AlignLeft"
        out += prop("alignment", f"<set>{horizontal}|Qt::AlignTop</set>")
    if kind == "picture":
        out += prop("pixmap", f"<pixmap>{PICTURE}</pixmap>")
        out += prop("alignment", "<set>Qt::AlignLeft|Qt::AlignTop</set>")
    if kind in ("vline", "hline"):
        shape = "QFrame::VLine" if kind == "vline" else "QFrame::HLine"
        out += prop("frameShape", f"<enum>{shape}</enum>")
        out += prop("frameShadow", "<enum>QFrame::Sunken</enum>")
    if kind == "group":
        out += string_prop("title", text)
    if kind == "tree":
        out += prop("headerHidden", "<bool>true</bool>")
        out += prop("rootIsDecorated", "<bool>true</bool>")
        out += prop("uniformRowHeights", "<bool>true</bool>")
        out += '   <column>\n    <property name="text"><string notr="true">1</string></property>\n   </column>\n'
    if kind == "list":
        out += prop("selectionMode", "<enum>QAbstractItemView::NoSelection</enum>")
        out += prop("verticalScrollBarPolicy", "<enum>Qt::ScrollBarAsNeeded</enum>")
        out += prop("horizontalScrollBarPolicy", "<enum>Qt::ScrollBarAsNeeded</enum>")
    if kind == "combo":
        for item in options["items"]:
            out += f'   <item>\n    {string_prop("text", item).strip()}\n   </item>\n'
    out += "  </widget>\n"
    return out


def form_xml(page):
    cx, cy = page["size"]
    _, _, width, height = to_pixels(0, 0, cx, cy)
    controls = page["controls"]
    out = '<?xml version="1.0" encoding="UTF-8"?>\n'
    out += "<!-- Written by resources/dialogs/make-dialogs.py; edit the tables there. -->\n"
    out += '<ui version="4.0">\n'
    out += f' <class>{page["class"]}</class>\n'
    out += f' <widget class="QWidget" name="{page["class"]}">\n'
    out += f"  <!-- dialog units 0, 0, {cx}, {cy} -->\n"
    out += prop("geometry", f"<rect><x>0</x><y>0</y><width>{width}</width>"
                f"<height>{height}</height></rect>")
    for control in controls:
        if control[0] in DECORATIONS:
            out += control_xml(*control)
    for control in controls:
        if control[0] not in DECORATIONS:
            out += control_xml(*control)
    out += " </widget>\n"
    out += " <tabstops>\n"
    for control in controls:
        if control[0] in FOCUSABLE:
            out += f"  <tabstop>{control[2]}</tabstop>\n"
    out += " </tabstops>\n"
    out += " <resources/>\n <connections/>\n</ui>\n"
    return out


def main():
    folder = os.path.dirname(os.path.abspath(__file__))
    for page in (SELECT_PAGE, REFERENCE_PAGE, SUMMARY_PAGE):
        with open(os.path.join(folder, page["file"]), "w", encoding="utf-8") as output:
            output.write(form_xml(page))


if __name__ == "__main__":
    main()
