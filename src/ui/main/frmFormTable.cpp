// The Table menu, the picture buttons and the grid double-click.
#include "ui/main/frmForm.h"

void frmForm::mnuGridItem_Click(int) {}
void frmForm::Grid_DblClick() {}
void frmForm::Pic_MouseDown(PictureButton) {}
void frmForm::Pic_MouseUp(PictureButton) {}
void frmForm::NewDetails() {}
void frmForm::EditDetails() {}
void frmForm::DeleteDetails() {}
void frmForm::EditLabels() {}
void frmForm::ShowSearch() {}
