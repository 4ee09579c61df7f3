/*
 * Builds the generated form onto the page; ui owns and frees it.
 */
#include "dockmain.h"

#include "ui_dockmain.h"

dockMain::dockMain(QWidget *parent) : QWidget(parent), ui(new Ui::dockMain)
{
    ui->setupUi(this);
}

dockMain::~dockMain() = default;
