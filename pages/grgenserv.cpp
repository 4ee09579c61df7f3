/*
 * Builds the generated form onto the page; the unique_ptr frees it.
 */
#include "grgenserv.h"

#include "ui_grgenserv.h"

GrGenServ::GrGenServ(QWidget *parent) : QWidget(parent), ui(new Ui::GrGenServ)
{
    ui->setupUi(this);
}

GrGenServ::~GrGenServ() = default;
