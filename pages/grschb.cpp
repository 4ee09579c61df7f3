/*
 * Builds the generated form onto the page; the unique_ptr frees it.
 */
#include "grschb.h"

#include "ui_grschb.h"

GrSChB::GrSChB(QWidget *parent) : QWidget(parent), ui(new Ui::GrSChB)
{
    ui->setupUi(this);
}

GrSChB::~GrSChB() = default;
