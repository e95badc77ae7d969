// File, Print and Help, About.
#include "ui/main/frmForm.h"

void frmForm::PrintTable() {}

void frmForm::mnuHelpItem_Click(int index)
{
    if (index == 0)
        ShowAbout();
}

void frmForm::ShowAbout() {}
