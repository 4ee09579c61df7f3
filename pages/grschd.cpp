/*
 * Builds the generated form onto the page; the unique_ptr frees it.
 */
#include "grschd.h"

#include "ui_grschd.h"

GrSChD::GrSChD(QWidget *parent) : QWidget(parent), ui(new Ui::GrSChD)
{
    ui->setupUi(this);
}

GrSChD::~GrSChD() = default;
