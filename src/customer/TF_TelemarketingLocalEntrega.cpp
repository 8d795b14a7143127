/*
 * Builds the edit form for a single delivery place, as rows of label and edit bound to columns of
 * the caller's dataset. The constructor does all the work: one lambda makes a label and its edit,
 * another sets an edit beside a search button, and both rely on a shared row counter. The search
 * buttons are configured last, once the edits they return to exist.
 */
#include "TF_TelemarketingLocalEntrega.h"

#include "CaixaTexto.h"
#include "framework/ActionButton.h"
#include "framework/DBEdit.h"
#include "framework/TmvPesquisa.h"
#include "sales/client/DetalhesCliente.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QAction>
#include <QLabel>

namespace orvex::customer {

using sales::DetalhesCliente;

// The window keeps a reference to the dataset and does not own it, so the dataset must outlive the
// window.
TF_TelemarketingLocalEntrega::TF_TelemarketingLocalEntrega(data::DataSet &dataSet, QWidget *parent)
    : TCF_DetailGrid7(parent)
    , CDS_LocalEntrega(dataSet)
{
    setObjectName(QStringLiteral("F_TelemarketingLocalEntrega"));
    setWindowTitle(QStringLiteral("Local de Entrega"));
    // One place at a time: a new one starts from the places window.
    B_Novo->setVisible(false);
    MI_Novo->setVisible(false);

    auto *g = new QGridLayout(clientArea());
    g->setContentsMargins(8, 8, 8, 8);
    int r = 0;
    // Puts the label in row r but leaves the edit's placing and the step to the next row to the
    // caller. A call must be followed by one placing with r++, or the next label lands in the same
    // row.
    const auto campo = [&](const char *nome, const char *coluna, const QString &titulo) {
        const QString c = QString::fromLatin1(coluna);
        auto *e = new DBEdit(clientArea());
        e->setObjectName(QString::fromLatin1(nome));
        e->setDataSource(&CDS_LocalEntrega, c);
        aplicaCaixa(e, DetalhesCliente::caixaLocalEntrega(c));
        // A size of 0 means no limit here; passed to setMaxLength it would stop typing altogether.
        if (const int n = DetalhesCliente::tamanhoLocalEntrega(c))
            e->setMaxLength(n);
        auto *l = new QLabel(titulo, clientArea());
        l->setBuddy(e);
        g->addWidget(l, r, 0);
        return e;
    };
    // botao refers to the member pointer, so the member is set here, before its MarvettoOptions
    // are used below. The stretch takes the spare width and keeps the button next to its edit.
    const auto comBotao = [&](DBEdit *e, TmvPesquisa *&botao, const char *nome) {
        botao = new TmvPesquisa(clientArea());
        botao->setObjectName(QString::fromLatin1(nome));
        auto *h = new QHBoxLayout;
        h->addWidget(e);
        h->addWidget(botao);
        h->addStretch(1);
        g->addLayout(h, r++, 1);
    };

    DBE_CodigoLocal = campo("DBE_CodigoLocal", "CODIGO_LOCAL", QStringLiteral("Local"));
    g->addWidget(DBE_CodigoLocal, r++, 1, Qt::AlignLeft);
    DBE_CEP = campo("DBE_CEP", "CEP", QStringLiteral("CEP"));
    comBotao(DBE_CEP, btnPesquisaCep, "btnPesquisaCep");
    DBE_Endereco = campo("DBE_Endereco", "ENDERECO", QStringLiteral("Endereço"));
    g->addWidget(DBE_Endereco, r++, 1);
    DBE_Bairro = campo("DBE_Bairro", "BAIRRO", QStringLiteral("Bairro"));
    g->addWidget(DBE_Bairro, r++, 1);
    DBE_Cidade = campo("DBE_Cidade", "CIDADE", QStringLiteral("Cidade"));
    g->addWidget(DBE_Cidade, r++, 1);
    DBE_UF = campo("DBE_UF", "UF", QStringLiteral("UF"));
    DBE_UF->setMaximumWidth(50);
    comBotao(DBE_UF, btnPesquisaUf, "btnPesquisaUf");
    DBE_Telefone = campo("DBE_Telefone", "TELEFONE", QStringLiteral("Telefone"));
    g->addWidget(DBE_Telefone, r++, 1);
    DBE_CodigoCidade = campo("DBE_CodigoCidade", "CODIGO_CIDADE", QStringLiteral("Código Cidade"));
    g->addWidget(DBE_CodigoCidade, r++, 1, Qt::AlignLeft);
    DBE_CNPJCobranca = campo("DBE_CNPJCobranca", "CNPJ_COBRANCA", QStringLiteral("CNPJ"));
    g->addWidget(DBE_CNPJCobranca, r++, 1);
    DBE_InscricaoEstadual = campo("DBE_InscricaoEstadual", "INSCRICAO_ESTADUAL", QStringLiteral("Inscrição Estadual"));
    g->addWidget(DBE_InscricaoEstadual, r++, 1);
    DBE_NumeroMatricula = campo("DBE_NumeroMatricula", "NUMERO_MATRICULA", QStringLiteral("Número Matrícula"));
    g->addWidget(DBE_NumeroMatricula, r++, 1, Qt::AlignLeft);
    DBE_Itinerario = campo("DBE_Itinerario", "ITINERARIO", QStringLiteral("Itinerário"));
    g->addWidget(DBE_Itinerario, r++, 1);
    g->setColumnStretch(1, 1);
    // Twelve fields took rows 0 to 11, so r is 12: the empty row below them takes the spare
    // height.
    g->setRowStretch(r, 1);

    // A reference, not a copy, so the assignments change the button's own options.
    TMarvetto &c = btnPesquisaCep->MarvettoOptions;
    c.setSQL(DetalhesCliente::SqlPesquisaCep);
    c.setReturn(DBE_CEP);
    c.Result = 1;
    c.ResultDesc = 3;
    c.Default = 3;
    c.Operator = TMarvetto::Iniciado;
    c.MsgNotFound = DetalhesCliente::MensagemCepLocalNaoEncontrado;

    TMarvetto &u = btnPesquisaUf->MarvettoOptions;
    u.setSQL(DetalhesCliente::SqlPesquisaUf);
    u.setReturn(DBE_UF);
    u.Result = 1;
    u.ResultDesc = 2;
    u.Default = 2;
    u.Operator = TMarvetto::Iniciado;
    u.MsgNotFound = DetalhesCliente::MensagemUfNaoEncontrada;
    resize(520, 420);
}

} // namespace orvex::customer
