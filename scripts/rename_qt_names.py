#!/usr/bin/env python3
"""Renames the old toolkit's names in the code to Qt's style, in one mechanical step.

    python3 scripts/rename_qt_names.py [--dry-run] [--root DIR]

What it does, in order:
  1. git mv of the window and dialog files (frmForm*.cpp/.h -> MainWindow*.cpp/.h, frmDetails.h ->
     DetailsDialog.h, ...), for every file in src/, tests/, bench/ and tools/ whose name starts with an
     old class name.
  2. Renames whole identifiers in the C++ files of those folders, token by token (code, comments and
     string literals are told apart):
       - class names, operations, event handlers and layout constants, everywhere in the code and the
         comments; the old class names also inside string literals (include paths, class names the tests
         look up, assertion texts) but no other string is touched, so the texts the user sees, the form
         file and the objectName() strings the tests find widgets by stay as they are;
       - the control members: a bare name inside the class's own files becomes its private m_ member,
         a use through "." or "->" becomes a call of its accessor (form.Grid -> form.grid(),
         dialog.txtDetails[i] -> dialog.detailBoxes()[i]), Class::Name becomes Class::m_name;
       - a local "Table &grid" becomes "Table &table" within its block (the view is the grid, the data
         is the Table).
  3. A few exact text changes that a rename alone cannot make (see PATCHES); each says whether it was
     made, was already made, or whose expected text was not found (fix those few places by hand).
  4. In each class header, moves the control members out of the public part into the private part and
     puts an accessor in their place.
  5. Sorts the #include blocks it changed, and lists what it left: old-style names it has no mapping for,
     bare uses of a control name outside its class, lines now longer than 120 columns.

Running it again changes nothing. The menus' dispatch by position (mnuFileItem_Click(int), the mnu*Item
arrays) and the shared flags (modForm with FileChanged, PrintOption, PrintCancelled) keep their names: the
next step replaces them with named actions, the undo history and the dialogs' return values.
"""

import argparse
import os
import re
import subprocess
import sys

AREAS = ("src", "tests", "bench", "tools")
CPP_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".cxx")

# --- The mapping -----------------------------------------------------------------------------------------

# Old class -> new class. Also renames files whose name starts with the old class name, and the class
# names inside string literals.
CLASSES = {
    "frmForm": "MainWindow",
    "frmDetails": "DetailsDialog",
    "frmLabels": "LabelsDialog",
    "frmSearch": "SearchDialog",
    "frmPrint": "PrintDialog",
    "frmAbout": "AboutDialog",
}

# Operations, event handlers and layout constants: renamed wherever they stand in code or comments.
GLOBAL = {
    # The main window's operations.
    "SaveFirst": "saveFirst",
    "NewDetails": "newDetails",
    "EditDetails": "editDetails",
    "DeleteDetails": "deleteDetails",
    "EditLabels": "editLabels",
    "ShowSearch": "showSearch",
    "PrepareSaveFile": "prepareSaveFile",
    "WriteTableFile": "writeTableFile",  # the window's and FormFile's
    "ReadTableFile": "readTableFile",  # the window's and FormFile's
    "NewTable": "newTable",
    "OpenTable": "openTable",
    "SaveTable": "saveTable",
    "SaveTableAs": "saveTableAs",
    "ExitProgram": "exitProgram",
    "PrintTable": "printTable",
    "ShowAbout": "showAbout",
    # Event handlers, named for what they do.
    "Form_Load": "setInitialState",
    "Form_Resize": "fitGridToWindow",
    "Form_Unload": "confirmClose",
    "Grid_DblClick": "editFromGrid",
    "Pic_MouseDown": "pictureButtonPressed",
    "Pic_MouseUp": "pictureButtonReleased",
    "PicNewUp_MouseDown": "newButtonPressed",
    "PicNewUp_MouseUp": "newButtonReleased",
    "PicEditUp_MouseDown": "editButtonPressed",
    "PicEditUp_MouseUp": "editButtonReleased",
    "PicDeleteUp_MouseDown": "deleteButtonPressed",
    "PicDeleteUp_MouseUp": "deleteButtonReleased",
    "PicSearchUp_MouseDown": "searchButtonPressed",
    "PicSearchUp_MouseUp": "searchButtonReleased",
    "PicLabelUp_MouseDown": "labelButtonPressed",
    "PicLabelUp_MouseUp": "labelButtonReleased",
    "cmdAdd_Click": "addClicked",
    "cmdOK_Click": "okClicked",
    "cmdCancel_Click": "cancelClicked",
    # Layout definitions (src/ui/definitions): named after what they place, not the old control names.
    "kGridMenuCaption": "kTableMenuCaption",
    "kGridItems": "kTableItems",
    "kCmdAdd": "kAddButton",
    "kCmdAddCaption": "kAddButtonCaption",
    "kCmdOK": "kOkButton",
    "kCmdOKCaption": "kOkButtonCaption",
    "kCmdCancel": "kCancelButton",
    "kCmdCancelCaption": "kCancelButtonCaption",
    "kLblDetailsCaption": "kDetailLabelCaptions",
    "kLblDetails0": "kCodeLabel",
    "kLblDetails0Caption": "kCodeLabelCaption",
    "kTxtPeopleCode": "kCodeBox",
    "kFrame1": "kPrintGroup",
    "kFrame1Caption": "kPrintGroupCaption",
    "kOptPrint": "kPrintChoices",
    "kOptPrintCaption": "kPrintChoiceCaptions",
    "kPicQuillmarsh": "kBanner",
    "kLblTitle": "kTitleLabel",
    "kLblVersion": "kVersionLabel",
    "kLblDescription": "kDescriptionLabel",
    "kLblDisclaimer": "kDisclaimerLabel",
    "kLine1": "kSeparatorLines",
}

# The definitions' placing functions, named like the dialogs' control arrays: a name followed by "(" is
# always one of these (the arrays are not callable).
DEFINITION_FUNCTIONS = {
    "lblDetails": "detailLabel",
    "txtDetails": "detailBox",
}

# Control members, class by class: old name -> new name. The member becomes private m_<new name> and,
# unless listed in NO_ACCESSOR, gets the accessor <new name>().
MEMBERS = {
    "MainWindow": {
        "Grid": "grid",
        "PicLogo": "banner",
        "PicNewUp": "newButtonUp",
        "PicNewDown": "newButtonDown",
        "PicEditUp": "editButtonUp",
        "PicEditDown": "editButtonDown",
        "PicDeleteUp": "deleteButtonUp",
        "PicDeleteDown": "deleteButtonDown",
        "PicSearchUp": "searchButtonUp",
        "PicSearchDown": "searchButtonDown",
        "PicLabelUp": "labelButtonUp",
        "PicLabelDown": "labelButtonDown",
        "mnuFile": "fileMenu",
        "mnuGrid": "tableMenu",
        "mnuHelp": "helpMenu",
    },
    "DetailsDialog": {
        "lblDetails": "detailLabels",
        "txtDetails": "detailBoxes",
        "cmdAdd": "addButton",
        "cmdCancel": "cancelButton",
    },
    "LabelsDialog": {
        "lblDetails": "detailLabels",
        "txtDetails": "detailBoxes",
        "cmdOK": "okButton",
        "cmdCancel": "cancelButton",
    },
    "SearchDialog": {
        "lblDetails": "codeLabel",  # an array of one label becomes the label (see PATCHES)
        "txtPeopleCode": "codeBox",
        "cmdOK": "okButton",
        "cmdCancel": "cancelButton",
    },
    "PrintDialog": {
        "Frame1": "printGroup",
        "OptPrint": "printChoices",
        "cmdOK": "okButton",
        "cmdCancel": "cancelButton",
    },
    "AboutDialog": {
        "PicQuillmarsh": "banner",
        "lblTitle": "titleLabel",
        "lblVersion": "versionLabel",
        "lblDescription": "descriptionLabel",
        "Line1": "separatorLines",
        "lblDisclaimer": "disclaimerLabel",
        "cmdOK": "okButton",
    },
}

# Members with no accessor: an accessor addButton() would hide FormDialog::addButton(caption, name, rect).
NO_ACCESSOR = {("DetailsDialog", "addButton")}

# A use through "." or "->" outside the class: old name -> accessor. Where classes differ, the common one.
ACCESSORS = {}
for _cls, _members in MEMBERS.items():
    for _old, _new in _members.items():
        if (_cls, _new) not in NO_ACCESSOR:
            ACCESSORS.setdefault(_old, _new)
ACCESSORS["lblDetails"] = "detailLabels"
NO_ACCESSOR_OLD = {"cmdAdd"}

ALL_MEMBER_NAMES = {old for members in MEMBERS.values() for old in members}

# Names that are also plain words: never renamed inside comments.
NOT_IN_COMMENTS = {"Grid"}

# Old-style names deliberately kept (the next step replaces them); not reported as left over.
KEPT = {
    "modForm", "FileChanged", "PrintOption", "PrintCancelled",
    "mnuFileItem", "mnuGridItem", "mnuHelpItem",
    "mnuFileItem_Click", "mnuGridItem_Click", "mnuHelpItem_Click",
}
OLD_STYLE = re.compile(r"^(frm|mnu|cmd|txt|lbl|Pic|Opt)[A-Z0-9]|^(Frame|Line)\d|^Form_"
                       r"|_(Click|DblClick|MouseDown|MouseUp)$")


def owner_class(path):
    """The class whose own files these are (MainWindow.h, MainWindowFile.cpp, DetailsDialog.cpp, ...)."""
    stem = os.path.splitext(os.path.basename(path))[0]
    stem = rename_class_prefix(stem) or stem
    for cls in MEMBERS:
        if stem == cls or (cls == "MainWindow" and stem.startswith("MainWindow") and not is_definitions_file(path)):
            return cls
    return None


def is_definitions_file(path):
    return os.sep + "definitions" + os.sep in path or "/definitions/" in path


# --- Exact changes a rename alone cannot make -----------------------------------------------------------------


def patch_picture_table(text):
    """The table of picture buttons names private members: it moves into MainWindow::createControl,
    where their names are accessible."""
    table = re.search(r"^constexpr PictureButtonDefinition kPictureButtons\[\] = \{\n(?:.*\n)*?\};\n\n?", text,
                      re.M)
    if "static constexpr PictureButtonDefinition kPictureButtons[]" in text:
        return text, "already made"
    if not table:
        return text, None
    head = re.search(r"^\w[^\n]* MainWindow::createControl\([^)]*\)\n\{\n", text[table.end():], re.M)
    if not head:
        return text, None
    body = table.group(0).rstrip("\n") + "\n"
    indented = "".join("    " + line if line.strip() else line for line in body.splitlines(True))
    indented = indented.replace("    constexpr PictureButtonDefinition", "    static constexpr PictureButtonDefinition",
                                1)
    insert_at = table.end() + head.end()
    text = text[:insert_at] + indented + "\n" + text[insert_at:]
    return text[:table.start()] + text[table.end():], "made"


def regex_patch(pattern, replacement, done_pattern):
    def apply(text):
        if re.search(done_pattern, text, re.M) and not re.search(pattern, text, re.M):
            return text, "already made"
        new, count = re.subn(pattern, replacement, text, flags=re.M)
        return (new, "made") if count else (text, None)
    return apply


# (file name relative to the root, what it does, function(text) -> (text, "made"/"already made"/None)).
PATCHES = [
    ("src/ui/main/MainWindow.cpp", "picture button table moves into createControl (private members)",
     patch_picture_table),
    ("src/ui/dialogs/SearchDialog.h", "Search's one-label array becomes the code label",
     regex_patch(r"std::array<QLabel \*, 1> m_codeLabel\{\};", "QLabel *m_codeLabel = nullptr;",
                 r"QLabel \*m_codeLabel = nullptr;")),
    ("src/ui/dialogs/SearchDialog.cpp", "Search's one-label array becomes the code label",
     regex_patch(r"\bm_codeLabel\[0\]", "m_codeLabel", r"\bm_codeLabel = label;")),
    ("tests/ui/tst_tablecommands.cpp", "dialog actions are told by their class name's ending",
     regex_patch(r'action\.startsWith\(QLatin1String\("frm"\)\)', 'action.endsWith(QLatin1String("Dialog"))',
                 r'action\.endsWith\(QLatin1String\("Dialog"\)\)')),
    ("src/ui/main/MainWindow.h", "controls heading (they are no longer the definition's names)",
     regex_patch(r"^    // --- Controls \(the names of the window's definition\) -+$",
                 lambda m: "    // --- Controls ".ljust(len(m.group(0)), "-"), r"^    // --- Controls -+$")),
]

# --- A C++ lexer: enough to tell code, comments and literals apart --------------------------------------------

TOKEN = re.compile(
    r"""(?P<ws>\s+)
      | (?P<comment>//[^\n]*|/\*.*?\*/)
      | (?P<raw>(?:u8|[uUL])?R"(?P<delim>[^()\\\s]{0,16})\((?:.|\n)*?\)(?P=delim)")
      | (?P<string>(?:u8|[uUL])?"(?:\\.|[^"\\\n])*")
      | (?P<char>(?:u8|[uUL])?'(?:\\.|[^'\\\n])+')
      | (?P<number>\.?\d(?:[eEpP][+-]|[\w.'])*)
      | (?P<ident>[A-Za-z_]\w*)
      | (?P<punct>->\*|->|::|\.\*|.)""",
    re.S | re.X)


def tokenize(text):
    tokens = []
    pos = 0
    while pos < len(text):
        m = TOKEN.match(text, pos)
        for name in ("ws", "comment", "raw", "string", "char", "number", "ident", "punct"):
            if m.group(name) is not None:
                kind = name
                break
        tokens.append([kind, m.group(0)])
        pos = m.end()
    return tokens


WORD = re.compile(r"\b[A-Za-z_]\w*\b")


def rename_class_prefix(word):
    for old, new in CLASSES.items():
        if word.startswith(old):
            return new + word[len(old):]
    return None


class FileRenamer:
    def __init__(self, path, report):
        self.path = path
        self.owner = owner_class(path)
        self.definitions = is_definitions_file(path)
        self.report = report

    def comment_word(self, m):
        word = m.group(0)
        if word in NOT_IN_COMMENTS or word in KEPT:
            return word
        renamed = rename_class_prefix(word)
        if renamed:
            return renamed
        if word in GLOBAL:
            return GLOBAL[word]
        if self.definitions and word in DEFINITION_FUNCTIONS:
            return DEFINITION_FUNCTIONS[word]
        if self.owner and word in MEMBERS[self.owner]:
            return MEMBERS[self.owner][word]
        if word in ACCESSORS:
            return ACCESSORS[word]
        return word

    def string_word(self, m):
        return rename_class_prefix(m.group(0)) or m.group(0)

    def run(self, text):
        tokens = tokenize(text)
        significant = [i for i, t in enumerate(tokens) if t[0] not in ("ws", "comment")]
        position = {index: n for n, index in enumerate(significant)}

        def sig(n):
            return tokens[significant[n]][1] if 0 <= n < len(significant) else ""

        for i, token in enumerate(tokens):
            kind, value = token
            if kind == "comment":
                token[1] = WORD.sub(self.comment_word, value)
            elif kind == "string":
                token[1] = WORD.sub(self.string_word, value)
            elif kind == "ident":
                n = position[i]
                token[1] = self.identifier(value, sig(n - 2), sig(n - 1), sig(n + 1))
        self.rename_table_locals(tokens)
        return "".join(t[1] for t in tokens)

    def identifier(self, name, qualifier, before, after):
        renamed = rename_class_prefix(name)
        if renamed:
            return renamed
        if name in GLOBAL:
            return GLOBAL[name]
        if name in DEFINITION_FUNCTIONS and after == "(":
            return DEFINITION_FUNCTIONS[name]
        if name not in ALL_MEMBER_NAMES:
            return name
        if before in (".", "->"):
            if name in NO_ACCESSOR_OLD:
                self.report.left(self.path, f"use of {before}{name} outside its class: no accessor, fix by hand")
                return name
            return ACCESSORS[name] + "()"
        if before == "::":
            cls = CLASSES.get(qualifier, qualifier)
            if cls in MEMBERS and name in MEMBERS[cls]:
                return "m_" + MEMBERS[cls][name]
            return name
        if self.owner and name in MEMBERS[self.owner]:
            return "m_" + MEMBERS[self.owner][name]
        if not self.definitions:
            self.report.left(self.path, f"bare '{name}' outside its class's files: left as it is")
        return name

    def rename_table_locals(self, tokens):
        """Table &grid -> Table &table, from the declaration to the end of its block."""
        code = [i for i, t in enumerate(tokens) if t[0] not in ("ws", "comment")]
        for n in range(len(code) - 2):
            a, b, c = (tokens[code[n + k]] for k in range(3))
            if not (a[1] == "Table" and b[1] in ("&", "*") and c[1] == "grid"):
                continue
            depth = 0
            end = len(code)
            for m in range(n + 3, len(code)):
                v = tokens[code[m]][1]
                if v == "{":
                    depth += 1
                elif v == "}":
                    if depth == 0:
                        end = m
                        break
                    depth -= 1
            scope = range(n + 2, end)
            clash = any(tokens[code[m]][1] == "table" and tokens[code[m - 1]][1] not in (".", "->", "::")
                        for m in scope)
            if clash:
                self.report.left(self.path, "a local 'Table &grid' could not become 'table' (name taken)")
                continue
            for m in scope:
                if tokens[code[m]][1] == "grid" and tokens[code[m - 1]][1] not in (".", "->", "::"):
                    tokens[code[m]][1] = "table"


# --- Headers: control members become private, with accessors ------------------------------------------------

ACCESS = re.compile(r"^\s*(public|protected|private)(\s+(slots|Q_SLOTS))?\s*:")
MEMBER_DECL = re.compile(
    r"^(?P<indent>\s*)(?P<type>(?:const\s+)?[\w:]+(?:<[^;=]*>)?\s*\**)\s*(?P<name>m_\w+)"
    r"\s*(?:=\s*nullptr|\{\})?\s*;\s*$")


def privatise_members(path, text, report):
    cls = owner_class(path)
    # Only the class's own header (MainWindow.h, not MainWindowEdit.h).
    if not cls or os.path.basename(path) != cls + ".h":
        return text
    lines = text.split("\n")
    start = next((i for i, l in enumerate(lines) if re.match(rf"^class {cls}\b[^;]*$", l)), None)
    if start is None:
        report.left(path, f"class {cls} not found: its members were not made private")
        return text
    end = next((i for i in range(start, len(lines)) if lines[i] == "};"), None)
    if end is None:
        report.left(path, f"end of class {cls} ('}};' on a line of its own) not found: members left public")
        return text
    wanted = {"m_" + new: new for new in MEMBERS[cls].values()}
    access = "private"
    moved, accessors, first = [], [], None
    for i in range(start + 1, end):
        m = ACCESS.match(lines[i])
        if m:
            access = m.group(1)
            continue
        d = MEMBER_DECL.match(lines[i])
        if access == "private" or not d or d.group("name") not in wanted:
            continue
        new = wanted[d.group("name")]
        type_ = d.group("type").strip()
        indent = d.group("indent")
        if first is None:
            first = i
        moved.append((i, indent + lines[i].strip()))
        if (cls, new) in NO_ACCESSOR:
            continue
        if type_.endswith("*"):
            accessors.append(f"{indent}{type_.rstrip('* ')} *{new}() const {{ return {d.group('name')}; }}")
        else:
            accessors.append(f"{indent}const {type_} &{new}() const {{ return {d.group('name')}; }}")
    if not moved:
        return text
    # An accessor the class declares already is not added again.
    existing = "\n".join(lines[start:end])
    def declared(accessor):
        name = accessor.split("(")[0].split()[-1].lstrip("*&")
        return re.search(r"[\s*&]" + re.escape(name) + r"\(\) const", existing)
    accessors = [a for a in accessors if not declared(a)]
    moved_lines = {j for j, _ in moved}
    keep = [l for i, l in enumerate(lines[start:end], start) if i not in moved_lines]
    # The accessors stand where the first moved member stood.
    keep[first - start:first - start] = accessors
    # The members at the end of the private part (a private part is added if the class ends otherwise).
    last_access = "private"
    for l in keep[1:]:
        m = ACCESS.match(l)
        if m:
            last_access = m.group(1)
    tail = [""] if keep[-1].strip() else []
    if last_access != "private":
        tail += ["private:"]
    tail += ["    // Controls."] + [l for _, l in moved]
    keep += tail
    report.did(path, f"{len(moved)} control members of {cls} made private, {len(accessors)} accessors added")
    return "\n".join(lines[:start] + keep + lines[end:])


# --- Include blocks --------------------------------------------------------------------------------------------

INCLUDE = re.compile(r'^#include\s+([<"])([^>"]+)[>"]')


def sort_includes(path, old, new):
    """Sorts each block of #include lines whose text changed, as clang-format orders them (quotes first,
    then case-sensitive); a file's own header at the top of its block stays first."""
    old_lines = set(old.split("\n"))
    stem = os.path.splitext(os.path.basename(path))[0]
    stem = rename_class_prefix(stem) or stem
    lines = new.split("\n")
    i = 0
    while i < len(lines):
        if not INCLUDE.match(lines[i]):
            i += 1
            continue
        j = i
        while j < len(lines) and INCLUDE.match(lines[j]):
            j += 1
        block = lines[i:j]
        if any(l not in old_lines for l in block) and len(block) > 1:
            first = i + 1 if os.path.splitext(os.path.basename(INCLUDE.match(block[0]).group(2)))[0] == stem else i
            lines[first:j] = sorted(lines[first:j],
                                    key=lambda l: (INCLUDE.match(l).group(1) == "<", INCLUDE.match(l).group(2)))
        i = j
    return "\n".join(lines)


# --- Running --------------------------------------------------------------------------------------------------


class Report:
    def __init__(self):
        self.done = []
        self.leftovers = []

    def did(self, path, what):
        self.done.append(f"{path}: {what}")

    def left(self, path, what):
        entry = f"{path}: {what}"
        if entry not in self.leftovers:
            self.leftovers.append(entry)


def git(root, *args):
    return subprocess.run(["git", "-C", root, *args], check=True, capture_output=True, text=True).stdout


def tracked_files(root):
    files = git(root, "ls-files", "--", *AREAS, "CMakeLists.txt").split("\n")
    return [f for f in files if f and os.path.exists(os.path.join(root, f))]


def move_files(root, report, dry_run):
    for rel in tracked_files(root):
        directory, base = os.path.split(rel)
        renamed = rename_class_prefix(base)
        if not renamed:
            continue
        target = os.path.join(directory, renamed)
        if os.path.exists(os.path.join(root, target)):
            report.left(rel, f"not moved: {target} exists already")
            continue
        if not dry_run:
            git(root, "mv", rel, target)
        report.did(rel, f"git mv -> {target}")


def rewrap(root, rel, numbers, report):
    """Lines the renames made longer than 120 columns: clang-format re-wraps those lines only."""
    if not numbers:
        return
    ranges = [f"--lines={n}:{n}" for n in numbers]
    try:
        subprocess.run(["clang-format", "-i", "--style=file", *ranges, rel], cwd=root, check=True)
        report.did(rel, "clang-format re-wrapped the lines now too long: " + ", ".join(map(str, numbers)))
    except (OSError, subprocess.CalledProcessError):
        report.left(rel, "lines now longer than 120 columns (no clang-format): " + ", ".join(map(str, numbers)))


def old_style_leftovers(rel, text, report):
    for kind, value in tokenize(text):
        if kind == "ident" and value not in KEPT and OLD_STYLE.match(value) and not value.startswith("m_"):
            report.left(rel, f"old-style name without a mapping: {value}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser.add_argument("--dry-run", action="store_true", help="report what would change, change nothing")
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    report = Report()

    untracked = git(root, "ls-files", "--others", "--exclude-standard", "--", *AREAS).split()
    for rel in untracked:
        report.left(rel, "not processed: the script renames only the files git knows (git add it first)")
    move_files(root, report, args.dry_run)
    files = tracked_files(root)

    patches = {}
    for rel, what, function in PATCHES:
        patches.setdefault(rel, []).append((what, function))

    for rel in files:
        path = os.path.join(root, rel)
        base = os.path.basename(rel)
        with open(path, encoding="utf-8") as f:
            old = f.read()
        if base.endswith(CPP_SUFFIXES):
            new = FileRenamer(rel, report).run(old)
            # In a dry run the files keep their old names.
            moved_rel = os.path.join(os.path.dirname(rel), rename_class_prefix(base) or base)
            for what, function in patches.pop(moved_rel, []):
                new, outcome = function(new)
                if outcome is None:
                    report.left(rel, f"patch not made, expected text not found: {what}")
                elif outcome == "made":
                    report.did(rel, f"patch: {what}")
            new = privatise_members(rel, new, report)
            new = sort_includes(rel, old, new)
            old_style_leftovers(rel, new, report)
            long_lines = [number for number, line in enumerate(new.split("\n"), 1)
                          if len(line) > 120 and line not in old.split("\n")]
        elif base == "CMakeLists.txt" or base.endswith(".cmake"):
            new = re.sub(r"\b[A-Za-z_]\w*\b", lambda m: rename_class_prefix(m.group(0)) or m.group(0), old)
        else:
            continue
        if new != old:
            changed = sum(1 for a, b in zip(old.split("\n"), new.split("\n")) if a != b)
            report.did(rel, f"renamed names ({changed} lines changed)")
            if not args.dry_run:
                with open(path, "w", encoding="utf-8") as f:
                    f.write(new)
                if base.endswith(CPP_SUFFIXES):
                    rewrap(root, rel, long_lines, report)
    for rel, items in patches.items():
        for what, _ in items:
            report.left(rel, f"patch not made, file not found: {what}")

    print("Done:" if report.done else "Nothing to change: the names are already renamed.")
    for line in report.done:
        print("  " + line)
    if report.leftovers:
        print("\nLeft for a hand fix or a look:")
        for line in report.leftovers:
            print("  " + line)
    return 0


if __name__ == "__main__":
    sys.exit(main())
