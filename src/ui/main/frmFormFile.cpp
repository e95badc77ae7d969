// The File menu: New, Open, Save, Save As, Exit and the save-first question.
#include "ui/main/frmForm.h"

bool frmForm::SaveFirst()
{
    return true;
}

void frmForm::openAtStartup(const QString &) {}

void frmForm::mnuFileItem_Click(int index)
{
    if (index == 8)
        ExitProgram();
    else if (index == 6)
        PrintTable();
}

bool frmForm::Form_Unload()
{
    return true;
}

void frmForm::NewTable() {}
void frmForm::OpenTable() {}
void frmForm::SaveTable() {}
void frmForm::SaveTableAs() {}

void frmForm::ExitProgram()
{
    m_exiting = true;
    close();
}

bool frmForm::PrepareSaveFile()
{
    return false;
}

bool frmForm::WriteTableFile()
{
    return false;
}

bool frmForm::ReadTableFile(const QString &)
{
    return false;
}
