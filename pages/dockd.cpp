/*
 * Builds the generated form onto the page; ui owns and frees it.
 */
#include "dockd.h"

#include "ui_dockd.h"

dockD::dockD(QWidget *parent) : QWidget(parent), ui(new Ui::dockD)
{
    ui->setupUi(this);
}

dockD::~dockD() = default;
