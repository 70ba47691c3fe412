"""Prints the first sheet of a workbook as JSON, as a spreadsheet program
would read it: for each cell its kind (text, number, time, date, empty),
value, number format and boldness; the autofilter's range; the column
widths. Exits 3 when openpyxl is missing, 1 when the workbook does not open.

    read_workbook.py FILE.xlsx
"""
import datetime
import json
import sys

try:
    import openpyxl
except ImportError:
    sys.exit(3)


def cell_json(cell):
    value = cell.value
    if value is None:
        kind, shown = "empty", ""
    elif isinstance(value, str):
        kind, shown = "text", value
    elif isinstance(value, bool):
        kind, shown = "bool", str(value)
    elif cell.is_date:
        # By the format, as a spreadsheet program shows it: "hh:mm:ss" is a
        # time, a format with a year a date.
        if "y" in cell.number_format:
            kind, shown = "date", value.date().isoformat()
        elif isinstance(value, datetime.timedelta):
            kind, shown = "time", str(value)
        else:
            kind = "time"
            shown = (value.time() if isinstance(value, datetime.datetime) else value).isoformat()
    elif isinstance(value, (int, float)):
        kind, shown = "number", value
    else:
        kind, shown = type(value).__name__, str(value)
    return {"kind": kind, "value": shown, "format": cell.number_format,
            "bold": bool(cell.font and cell.font.b)}


try:
    book = openpyxl.load_workbook(sys.argv[1])
except Exception as error:  # any failure to open is the finding
    print(f"does not open: {error}", file=sys.stderr)
    sys.exit(1)
sheet = book.worksheets[0]
print(json.dumps({
    "sheets": len(book.worksheets),
    "autofilter": sheet.auto_filter.ref,
    "rows": [[cell_json(c) for c in row] for row in sheet.iter_rows()],
    "widths": {letter: dim.width for letter, dim in sheet.column_dimensions.items()
               if dim.customWidth},
}, ensure_ascii=False))
