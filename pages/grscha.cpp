/*
 * Builds the generated form onto the page; the unique_ptr frees it.
 */
#include "grscha.h"

#include "ui_grscha.h"

GrSChA::GrSChA(QWidget *parent) : QWidget(parent), ui(new Ui::GrSChA)
{
    ui->setupUi(this);
}

GrSChA::~GrSChA() = default;
