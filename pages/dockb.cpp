/*
 * Builds the generated form onto the page; ui owns and frees it.
 */
#include "dockb.h"

#include "ui_dockb.h"

dockB::dockB(QWidget *parent) : QWidget(parent), ui(new Ui::dockB)
{
    ui->setupUi(this);
}

dockB::~dockB() = default;
