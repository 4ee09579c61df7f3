/*
 * Builds the generated form onto the page; ui owns and frees it.
 */
#include "dockc.h"

#include "ui_dockc.h"

dockC::dockC(QWidget *parent) : QWidget(parent), ui(new Ui::dockC)
{
    ui->setupUi(this);
}

dockC::~dockC() = default;
