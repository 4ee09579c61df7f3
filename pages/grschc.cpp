/*
 * Builds the generated form onto the page; the unique_ptr frees it.
 */
#include "grschc.h"

#include "ui_grschc.h"

GrSChC::GrSChC(QWidget *parent) : QWidget(parent), ui(new Ui::GrSChC)
{
    ui->setupUi(this);
}

GrSChC::~GrSChC() = default;
