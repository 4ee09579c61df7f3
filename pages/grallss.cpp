/*
 * Builds the generated form onto the page; the unique_ptr frees it.
 */
#include "grallss.h"

#include "ui_grallss.h"

GrAllSS::GrAllSS(QWidget *parent) : QWidget(parent), ui(new Ui::GrAllSS)
{
    ui->setupUi(this);
}

GrAllSS::~GrAllSS() = default;
