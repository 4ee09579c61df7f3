/*
 * Builds the generated form onto the page; ui owns and frees it.
 */
#include "docka.h"

#include "ui_docka.h"

dockA::dockA(QWidget *parent) : QWidget(parent), ui(new Ui::dockA)
{
    ui->setupUi(this);
}

dockA::~dockA() = default;
