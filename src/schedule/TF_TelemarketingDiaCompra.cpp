/*
 * Edits a client's buying days as six rows of a check box and a time, all bound to one record held
 * by the rules object. setarDiaCompra() opens that record, shows the window modally and reports
 * the rules' alterado flag. Saving and cancelling go through the rules, and closing in another way
 * cancels an edit still open.
 */
#include "TF_TelemarketingDiaCompra.h"

#include "framework/DBTimeEdit.h"
#include "data/DataSet.h"
#include "db/Database.h"
#include "framework/ActionButton.h"
#include "framework/DBCheckBox.h"
#include "framework/FieldLink.h"
#include "framework/Modal.h"

#include <QGridLayout>
#include <QLabel>

namespace orvex::schedule {

TF_TelemarketingDiaCompra::TF_TelemarketingDiaCompra(QWidget *parent)
    : TCF_Single_Form7(parent)
    , regras(db::connection())
    , CDS_DiaCompra(regras.CDS_DiaCompra)
    , alterado(regras.alterado)
{
    setObjectName(QStringLiteral("F_TelemarketingDiaCompra"));
    setWindowTitle(QStringLiteral("Dia de Compra do Cliente"));

    B_Gravar = new ActionButton(QStringLiteral("B_Gravar"), QStringLiteral("&Gravar"),
                                QStringLiteral("Gravar os dias de compra"), ToolBar1);
    B_Cancelar = new ActionButton(QStringLiteral("B_Cancelar"), QStringLiteral("&Cancelar"),
                                  QStringLiteral("Cancelar as alterações"), ToolBar1);
    addToolButton(B_Gravar);
    addToolButton(B_Cancelar);
    B_Sair->setVisible(false); // "&Gravar" and "&Cancelar" are the ways out

    // These captions are matched by index with Dias and Horarios of the rules, so all three must
    // keep the same order.
    static const char *const nomes[] = {"Segunda", "Terça", "Quarta", "Quinta", "Sexta", "Sábado"};
    auto *grade = new QGridLayout(clientArea());
    grade->addWidget(new QLabel(QStringLiteral("Horário"), clientArea()), 0, 1);
    for (int i = 0; i < 6; ++i) {
        const QString dia = sales::DiaCompraCliente::Dias[i];
        const QString horario = sales::DiaCompraCliente::Horarios[i];
        ckbDias[size_t(i)] = new DBCheckBox(QString::fromUtf8(nomes[i]), clientArea());
        ckbDias[size_t(i)]->setObjectName(QStringLiteral("DBCheckBox") + dia);
        ckbDias[size_t(i)]->setDataSource(&CDS_DiaCompra, dia);
        edtHorarios[size_t(i)] = new DBTimeEdit(clientArea());
        edtHorarios[size_t(i)]->setObjectName(QStringLiteral("DBTimeEdit") + horario);
        edtHorarios[size_t(i)]->setDataSource(&CDS_DiaCompra, horario);
        // Row 0 holds the "Horário" heading, so day i sits on row i + 1: index 0 on row 1 and
        // index 5 on row 6. Row 7 takes the spare height.
        grade->addWidget(ckbDias[size_t(i)], i + 1, 0);
        grade->addWidget(edtHorarios[size_t(i)], i + 1, 1);
    }
    grade->setRowStretch(7, 1);

    B_Gravar->OnClick = [this] {
        // Control text not yet written goes into the record before the save. If either step
        // throws, done() is not reached and the window stays open.
        FieldLink::updateRecord(&CDS_DiaCompra);
        regras.grava();
        done(QDialog::Accepted);
    };
    B_Cancelar->OnClick = [this] {
        regras.cancela();
        done(QDialog::Rejected);
    };
    // Any other way out drops the edits.
    OnClose = [this](CloseAction &) {
        // After "&Gravar" or "&Cancelar" has ended the edit there is nothing left to drop, hence
        // the test.
        if (CDS_DiaCompra.isEditing())
            regras.cancela();
    };
}

TF_TelemarketingDiaCompra::~TF_TelemarketingDiaCompra() = default;

bool TF_TelemarketingDiaCompra::setarDiaCompra(double codigoCliente)
{
    regras.abre(codigoCliente);
    showModal(this);
    // The answer comes from the rules' flag through the reference, not from the dialog's result
    // code.
    return alterado;
}

} // namespace orvex::schedule
