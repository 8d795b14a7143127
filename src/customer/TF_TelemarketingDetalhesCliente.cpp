/*
 * Shows a client's main address, billing address and delivery places, and lets a permitted user
 * change them. Both address groups edit the client dataset; the grid lists the places dataset,
 * whose rows are added, changed and removed through a data controller that opens a separate place
 * window on the same dataset. The caller runs prepara before showing the window, as it stores the
 * client code that FormShow later loads. FormShow also gets the user's permission from the rules
 * and enables or disables the controls by it.
 */
#include "TF_TelemarketingDetalhesCliente.h"

#include "CaixaTexto.h"
#include "Redimensiona.h"
#include "TF_TelemarketingLocalEntrega.h"
#include "data/DataSet.h"
#include "data/Field.h"
#include "framework/ActionButton.h"
#include "framework/DBBandedGrid.h"
#include "framework/DBEdit.h"
#include "framework/FormHelpers.h"
#include "framework/GridStyleSheet.h"
#include "framework/TmvDataControl.h"
#include "framework/TmvPesquisa.h"
#include "sales/client/DetalhesCliente.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

namespace orvex::customer {

using sales::DetalhesCliente;

namespace {

// Hands back the pointer it was given, still typed, so naming a widget does not need a line of its
// own.
template <typename T>
T *named(T *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

// The columns of the places grid, in order, with their captions.
const QList<QPair<QString, QString>> ColunasLocal = {
    {QStringLiteral("CODIGO_LOCAL"), QStringLiteral("Local")},
    {QStringLiteral("CEP"), QStringLiteral("CEP")},
    {QStringLiteral("ENDERECO"), QStringLiteral("Endereço")},
    {QStringLiteral("BAIRRO"), QStringLiteral("Bairro")},
    {QStringLiteral("CIDADE"), QStringLiteral("Cidade")},
    {QStringLiteral("UF"), QStringLiteral("UF")},
    {QStringLiteral("TELEFONE"), QStringLiteral("Telefone")},
    {QStringLiteral("CNPJ_COBRANCA"), QStringLiteral("CNPJ")},
};

} // namespace

// The rules object comes first because the three dataset references are bound to its members. The
// widgets must exist before criaControlador, which attaches to the three place buttons, and before
// the save handler is set.
TF_TelemarketingDetalhesCliente::TF_TelemarketingDetalhesCliente(QWidget *parent)
    : TCF_DetailGrid7(parent)
    , m_regras(new DetalhesCliente(this))
    , CDS_Cliente(m_regras->CDS_Cliente)
    , CDS_LocalEntrega(m_regras->CDS_LocalEntrega)
    , Q_PermissaoUsuario(m_regras->Q_PermissaoUsuario)
{
    setObjectName(QStringLiteral("F_TelemarketingDetalhesCliente"));
    setWindowTitle(QStringLiteral("Detalhes Cliente"));
    criaComponentes();
    criaControlador();
    B_Grava->OnClick = [this] { B_GravaClick(); };
    resize(793, 496);
}

TF_TelemarketingDetalhesCliente::~TF_TelemarketingDetalhesCliente() = default;

// The address groups share the width equally. Only the places group has a vertical stretch, so
// extra height goes to its grid.
void TF_TelemarketingDetalhesCliente::criaComponentes()
{
    auto *raiz = new QVBoxLayout(clientArea());
    raiz->setContentsMargins(8, 8, 8, 8);
    auto *enderecos = new QHBoxLayout;
    enderecos->addWidget(criaEnderecoPrincipal(), 1);
    enderecos->addWidget(criaEnderecoCobranca(), 1);
    raiz->addLayout(enderecos);
    raiz->addWidget(criaLocalEntrega(), 1);
}

// Creates the widgets first and places them afterwards, then sets up the two lookups. The fields
// are created in the same order as they appear on screen, which also gives the default tab order.
QGroupBox *TF_TelemarketingDetalhesCliente::criaEnderecoPrincipal()
{
    grpEnderecoPrincipal = named(new QGroupBox(QStringLiteral("Endereço Principal"), clientArea()),
                                 QStringLiteral("grpEnderecoPrincipal"));
    auto *g = new QGridLayout(grpEnderecoPrincipal);
    // The column name serves twice, for the data binding and for the text rule that caixaCliente
    // gives, so the two cannot drift apart for a field.
    const auto campo = [&](const char *nome, const char *coluna) {
        auto *e = named(new DBEdit(grpEnderecoPrincipal), QString::fromLatin1(nome));
        e->setDataSource(&CDS_Cliente, QString::fromLatin1(coluna));
        aplicaCaixa(e, DetalhesCliente::caixaCliente(QString::fromLatin1(coluna)));
        return e;
    };
    const auto rotulo = [&](const QString &texto) { return new QLabel(texto, grpEnderecoPrincipal); };

    DBE_CEP = campo("DBE_CEP", "CEP");
    btnPesquisaCep = named(new TmvPesquisa(grpEnderecoPrincipal), QStringLiteral("btnPesquisaCep"));
    DBE_Endereco = campo("DBE_Endereco", "ENDERECO");
    DBE_Numero = campo("DBE_Numero", "NUMERO");
    DBE_Numero->setMaximumWidth(80);
    DBE_Bairro = campo("DBE_Bairro", "BAIRRO");
    DBE_Cidade = campo("DBE_Cidade", "CIDADE");
    DBE_UF = campo("DBE_UF", "UF");
    DBE_UF->setMaximumWidth(50);
    btnPesquisaUf = named(new TmvPesquisa(grpEnderecoPrincipal), QStringLiteral("btnPesquisaUf"));
    DBE_PontoReferencia = campo("DBE_PontoReferencia", "PONTO_REFERENCIA");
    DBE_Fone = campo("DBE_Fone", "FONE");
    DBE_Fax = campo("DBE_Fax", "FAX");
    DBE_EMail = campo("DBE_EMail", "E_MAIL");
    DBE_CaixaPostal = campo("DBE_CaixaPostal", "CAIXA_POSTAL");

    // The last widget placed in a row advances r. The rows run from 0 to 7 here, so r ends as 8
    // and the stretch below falls on an empty row, pushing the fields to the top.
    int r = 0;
    auto *cep = new QHBoxLayout;
    cep->addWidget(DBE_CEP);
    cep->addWidget(btnPesquisaCep);
    cep->addStretch(1);
    g->addWidget(rotulo(QStringLiteral("Cep")), r, 0);
    // Column 0 holds captions and columns 1 to 3 the fields. A single field spans three, while the
    // address spans two and leaves column 3 to the number.
    g->addLayout(cep, r++, 1, 1, 3);
    g->addWidget(rotulo(QStringLiteral("Endereço / Número")), r, 0);
    g->addWidget(DBE_Endereco, r, 1, 1, 2);
    g->addWidget(DBE_Numero, r++, 3);
    g->addWidget(rotulo(QStringLiteral("Bairro")), r, 0);
    g->addWidget(DBE_Bairro, r++, 1, 1, 3);
    auto *uf = new QHBoxLayout;
    uf->addWidget(DBE_UF);
    uf->addWidget(btnPesquisaUf);
    g->addWidget(rotulo(QStringLiteral("Cidade")), r, 0);
    g->addWidget(DBE_Cidade, r, 1, 1, 2);
    g->addLayout(uf, r++, 3);
    g->addWidget(rotulo(QStringLiteral("Ponto de Referência")), r, 0);
    g->addWidget(DBE_PontoReferencia, r++, 1, 1, 3);
    g->addWidget(rotulo(QStringLiteral("Fone / Fax")), r, 0);
    g->addWidget(DBE_Fone, r, 1);
    g->addWidget(DBE_Fax, r++, 2, 1, 2);
    g->addWidget(rotulo(QStringLiteral("E-Mail")), r, 0);
    g->addWidget(DBE_EMail, r++, 1, 1, 3);
    g->addWidget(rotulo(QStringLiteral("Caixa Postal")), r, 0);
    g->addWidget(DBE_CaixaPostal, r++, 1);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(2, 1);
    g->setRowStretch(r, 1);

    // Taken by reference, so the settings land in the button's own options; a copy would be
    // configured and then lost.
    TMarvetto &c = btnPesquisaCep->MarvettoOptions;
    c.setSQL(DetalhesCliente::SqlPesquisaCep);
    c.setReturn(DBE_CEP);
    c.Result = 1;
    c.ResultDesc = 3;
    c.Default = 3;
    c.Operator = TMarvetto::Iniciado;
    c.MsgNotFound = DetalhesCliente::MensagemCepNaoEncontrado;
    // The edit writes its text when it loses the focus, after this hook.
    btnPesquisaCep->OnReturnExit = [this] {
        DBE_CEP->updateRecord();
        m_regras->CEPExit();
    };

    // This lookup has no OnReturnExit hook: the chosen UF triggers no rule here, whereas a CEP
    // leads on to CEPExit.
    TMarvetto &u = btnPesquisaUf->MarvettoOptions;
    u.setSQL(DetalhesCliente::SqlPesquisaUf);
    u.setReturn(DBE_UF);
    u.Result = 1;
    u.ResultDesc = 2;
    u.Default = 2;
    u.Operator = TMarvetto::Iniciado;
    u.MsgNotFound = DetalhesCliente::MensagemUfNaoEncontrada;
    return grpEnderecoPrincipal;
}

// Follows the main address group field by field, against the billing columns of the same client
// row. It differs in having no UF field or UF lookup, and in adding the billing CNPJ.
QGroupBox *TF_TelemarketingDetalhesCliente::criaEnderecoCobranca()
{
    grpEnderecoCobranca = named(new QGroupBox(QStringLiteral("Endereço de Cobrança"), clientArea()),
                                QStringLiteral("grpEnderecoCobranca"));
    auto *g = new QGridLayout(grpEnderecoCobranca);
    const auto campo = [&](const char *nome, const char *coluna) {
        auto *e = named(new DBEdit(grpEnderecoCobranca), QString::fromLatin1(nome));
        e->setDataSource(&CDS_Cliente, QString::fromLatin1(coluna));
        aplicaCaixa(e, DetalhesCliente::caixaCliente(QString::fromLatin1(coluna)));
        return e;
    };
    const auto rotulo = [&](const QString &texto) { return new QLabel(texto, grpEnderecoCobranca); };

    DBE_CEP_COBRANCA = campo("DBE_CEP_COBRANCA", "CEP_COBRANCA");
    btnPesquisaCepCobranca = named(new TmvPesquisa(grpEnderecoCobranca), QStringLiteral("btnPesquisaCepCobranca"));
    DBE_EnderecoCobranca = campo("DBE_EnderecoCobranca", "ENDERECO_COBRANCA");
    DBE_NumeroCobranca = campo("DBE_NumeroCobranca", "NUMERO_COBRANCA");
    DBE_NumeroCobranca->setMaximumWidth(80);
    DBE_BairroCobranca = campo("DBE_BairroCobranca", "BAIRRO_COBRANCA");
    DBE_CidadeCobranca = campo("DBE_CidadeCobranca", "CIDADE_COBRANCA");
    DBE_PontoReferenciaCobranca = campo("DBE_PontoReferenciaCobranca", "PONTO_REFERENCIA_COBRANCA");
    DBE_FoneCobranca = campo("DBE_FoneCobranca", "FONE_COBRANCA");
    DBE_FaxCobranca = campo("DBE_FaxCobranca", "FAX_COBRANCA");
    DBE_EMailCobranca = campo("DBE_EMailCobranca", "E_MAIL_COBRANCA");
    DBE_CaixaPostalCobranca = campo("DBE_CaixaPostalCobranca", "CAIXA_POSTAL_COBRANCA");
    DBE_CNPJCobranca = campo("DBE_CNPJCobranca", "CNPJ_COBRANCA");

    // With the CNPJ row there is one more than in the main group: rows 0 to 8, leaving r at 9 for
    // the stretch.
    int r = 0;
    auto *cep = new QHBoxLayout;
    cep->addWidget(DBE_CEP_COBRANCA);
    cep->addWidget(btnPesquisaCepCobranca);
    cep->addStretch(1);
    g->addWidget(rotulo(QStringLiteral("CEP")), r, 0);
    g->addLayout(cep, r++, 1, 1, 3);
    g->addWidget(rotulo(QStringLiteral("Endereço / Número")), r, 0);
    g->addWidget(DBE_EnderecoCobranca, r, 1, 1, 2);
    g->addWidget(DBE_NumeroCobranca, r++, 3);
    g->addWidget(rotulo(QStringLiteral("Bairro")), r, 0);
    g->addWidget(DBE_BairroCobranca, r++, 1, 1, 3);
    g->addWidget(rotulo(QStringLiteral("Cidade")), r, 0);
    g->addWidget(DBE_CidadeCobranca, r++, 1, 1, 3);
    g->addWidget(rotulo(QStringLiteral("Ponto de Referência")), r, 0);
    g->addWidget(DBE_PontoReferenciaCobranca, r++, 1, 1, 3);
    g->addWidget(rotulo(QStringLiteral("Fone / Fax")), r, 0);
    g->addWidget(DBE_FoneCobranca, r, 1);
    g->addWidget(DBE_FaxCobranca, r++, 2, 1, 2);
    g->addWidget(rotulo(QStringLiteral("E-Mail")), r, 0);
    g->addWidget(DBE_EMailCobranca, r++, 1, 1, 3);
    g->addWidget(rotulo(QStringLiteral("Caixa Postal")), r, 0);
    g->addWidget(DBE_CaixaPostalCobranca, r++, 1);
    g->addWidget(rotulo(QStringLiteral("CNPJ")), r, 0);
    g->addWidget(DBE_CNPJCobranca, r++, 1, 1, 2);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(2, 1);
    g->setRowStretch(r, 1);

    // Same query and settings as the main CEP lookup; only the edit that receives the result
    // differs.
    TMarvetto &c = btnPesquisaCepCobranca->MarvettoOptions;
    c.setSQL(DetalhesCliente::SqlPesquisaCep);
    c.setReturn(DBE_CEP_COBRANCA);
    c.Result = 1;
    c.ResultDesc = 3;
    c.Default = 3;
    c.Operator = TMarvetto::Iniciado;
    c.MsgNotFound = DetalhesCliente::MensagemCepNaoEncontrado;
    // updateRecord has to come first here too, so that the rule finds the new CEP in the dataset.
    // The billing CEP has its own rule method, separate from the one for the main address.
    btnPesquisaCepCobranca->OnReturnExit = [this] {
        DBE_CEP_COBRANCA->updateRecord();
        m_regras->CEP_COBRANCAExit();
    };
    return grpEnderecoCobranca;
}

// Builds the places grid with its three buttons, and makes the pop-up menu and the double click
// act through those buttons. What a button does and whether it is allowed is thus decided in one
// place.
QGroupBox *TF_TelemarketingDetalhesCliente::criaLocalEntrega()
{
    grpLocalEntrega = named(new QGroupBox(QStringLiteral("Local de Entrega"), clientArea()),
                            QStringLiteral("grpLocalEntrega"));
    auto *h = new QHBoxLayout(grpLocalEntrega);
    grdLocalEntrega = named(new DBBandedGrid(grpLocalEntrega), QStringLiteral("grdLocalEntrega"));
    grdLocalEntrega->setStyles(GridStyleSheet::Default());
    // Rows are not edited in place; changes go through the place window opened by the controller.
    grdLocalEntrega->setReadOnly(true);
    grdLocalEntrega->setDataSet(&CDS_LocalEntrega);
    for (const auto &[campo, titulo] : ColunasLocal)
        grdLocalEntrega->setColumnCaption(campo, titulo);
    // These columns stay in the dataset and are only kept off the grid.
    for (const char *oculto : {"SEQUENCIAL_LOCAL_ENTREGA", "CODIGO_CLIENTE", "CODIGO_CIDADE", "INSCRICAO_ESTADUAL",
                               "NUMERO_MATRICULA", "ITINERARIO"})
        grdLocalEntrega->setColumnVisible(QString::fromLatin1(oculto), false);
    h->addWidget(grdLocalEntrega, 1);

    auto *botoes = new QVBoxLayout;
    btnIncluirLocal = new ActionButton(QStringLiteral("btnIncluirLocal"), QStringLiteral("Incluir"),
                                       QStringLiteral("Incluir Novo Registro"), grpLocalEntrega);
    btnAlterarLocal = new ActionButton(QStringLiteral("btnAlterarLocal"), QStringLiteral("Alterar"),
                                       QStringLiteral("Altera Itens Pedido"), grpLocalEntrega);
    btnExcluirLocal = new ActionButton(QStringLiteral("btnExcluirLocal"), QStringLiteral("Excluir"),
                                       QStringLiteral("Excluir Registro"), grpLocalEntrega);
    for (ActionButton *b : {btnIncluirLocal, btnAlterarLocal, btnExcluirLocal})
        botoes->addWidget(b);
    botoes->addStretch(1);
    h->addLayout(botoes);

    // The grid's pop-up menu clicks the buttons, only while they are enabled.
    const auto liga = [](QAction *entrada, ActionButton *botao) {
        // The button is the context object of the connection, so the connection goes away with it
        // and the captured pointer is not used after that.
        QObject::connect(entrada, &QAction::triggered, botao, [botao] {
            if (botao->isEnabled())
                botao->click();
        });
    };
    liga(MI_Adiciona, btnIncluirLocal);
    liga(MI_Modifica, btnAlterarLocal);
    liga(MI_Exclui, btnExcluirLocal);
    QTableView *vista = grdLocalEntrega->view();
    // With this policy the view emits a signal on a menu request instead of handling it itself.
    vista->setContextMenuPolicy(Qt::CustomContextMenu);
    // The entries copy the buttons' state each time the menu opens, since the buttons can be
    // enabled or disabled between two openings. The position arrives in viewport coordinates,
    // hence the mapping through the viewport and not the view.
    connect(vista, &QWidget::customContextMenuRequested, this, [this, vista](const QPoint &pos) {
        MI_Adiciona->setEnabled(btnIncluirLocal->isEnabled());
        MI_Modifica->setEnabled(btnAlterarLocal->isEnabled());
        MI_Exclui->setEnabled(btnExcluirLocal->isEnabled());
        Child_PopupMenu->popup(vista->viewport()->mapToGlobal(pos));
    });
    // A double click counts as "Alterar" and is ignored while that button is disabled. The row
    // number is not needed here.
    connect(grdLocalEntrega, &DBBandedGrid::rowDoubleClicked, this, [this](int) {
        if (btnAlterarLocal->isEnabled())
            btnAlterarLocal->click();
    });
    return grpLocalEntrega;
}

// Connects the controller to the places dataset, to the window that edits a place and to the three
// buttons. It must run after criaComponentes, which creates those buttons.
void TF_TelemarketingDetalhesCliente::criaControlador()
{
    mvDataControlLocalCobranca = new TmvDataControl(this);
    mvDataControlLocalCobranca->setObjectName(QStringLiteral("mvDataControlLocalCobranca"));
    mvDataControlLocalCobranca->setMainTable(&CDS_LocalEntrega);
    // A factory: each call creates a new place window and points the controller's post button at
    // that window's own save button. The window receives the same dataset the grid shows, so both
    // work on the same rows.
    mvDataControlLocalCobranca->setFormDetail([this](QWidget *parent) -> TCF_Global_Form7 * {
        auto *local = new TF_TelemarketingLocalEntrega(CDS_LocalEntrega, parent);
        // The place window's "&Grava" saves and closes through the controller.
        mvDataControlLocalCobranca->setButtonPost(local->B_Grava);
        return local;
    });
    // Before a new place the client row is written (it gives the defaults).
    btnIncluirLocal->OnClick = [this] { m_regras->antesDeIncluirLocal(); };
    mvDataControlLocalCobranca->setButtonInsert(btnIncluirLocal);
    mvDataControlLocalCobranca->setButtonEdit(btnAlterarLocal);
    mvDataControlLocalCobranca->setButtonDelete(btnExcluirLocal);
}

// Applies the opening options before the window is shown. The client code is only stored here;
// FormShow reads it back to load the data.
void TF_TelemarketingDetalhesCliente::prepara(const AberturaDetalhesCliente &abertura)
{
    m_regras->setCodigoCliente(abertura.codigoCliente);
    // The sections first: the size is bounded by what is shown.
    grpEnderecoPrincipal->setVisible(abertura.enderecoPrincipal);
    // Both address groups and the places group can be switched off separately, so one window
    // serves for a single section or for several.
    grpEnderecoCobranca->setVisible(abertura.enderecoCobranca);
    grpLocalEntrega->setVisible(abertura.localEntrega);
    redimensiona(this, abertura.tamanho);
    // Tests whether a choice was given, not what it is: a given false still gets here and disables
    // the controls. Without a choice their state is left alone. FormShow later sets the state
    // again from the user's permission.
    if (abertura.habilitaControles)
        habilitaControles(*abertura.habilitaControles);
    // Centres after the resize, because the position depends on the final size. The frame is used
    // since move places the frame's corner, title bar included. For an available area of 1920 by
    // 1040 at the origin and a frame of 800 by 600, the corner lands at 560, 220. Without a screen
    // the window stays where it is.
    if (QScreen *s = screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(s->availableGeometry().center());
        move(frame.topLeft());
    }
}

double TF_TelemarketingDetalhesCliente::codigoCliente() const
{
    return m_regras->codigoCliente();
}

// Switches both address groups, the place buttons, the lookups and saving together. The places
// group itself is not passed on, only its three buttons, so this method does not touch the grid.
void TF_TelemarketingDetalhesCliente::habilitaControles(bool habilita)
{
    HabilitaControles(grpEnderecoPrincipal, habilita);
    HabilitaControles(grpEnderecoCobranca, habilita);
    for (QWidget *w : std::initializer_list<QWidget *>{btnIncluirLocal, btnAlterarLocal, btnExcluirLocal, B_Grava,
                                                       btnPesquisaCep, btnPesquisaUf, btnPesquisaCepCobranca})
        w->setEnabled(habilita);
    // The menu entry is an action and not a widget, so it cannot join the list above.
    MI_Grava->setEnabled(habilita);
}

// Loads the stored client and takes the permission from the result of abre. That answer is applied
// to all three groups and to both ways of saving, replacing what habilitaControles may have set
// earlier.
void TF_TelemarketingDetalhesCliente::FormShow()
{
    const bool permite = m_regras->abre(m_regras->codigoCliente());
    HabilitaControles(grpEnderecoPrincipal, permite);
    HabilitaControles(grpEnderecoCobranca, permite);
    HabilitaControles(grpLocalEntrega, permite);
    B_Grava->setEnabled(permite);
    MI_Grava->setEnabled(permite);
    // The CEP and UF edits that feed the lookups are set directly as well, so their state follows
    // the permission whatever the group calls did with them.
    for (QWidget *w : std::initializer_list<QWidget *>{DBE_CEP, DBE_UF, DBE_CEP_COBRANCA})
        w->setEnabled(permite);
}

// Does nothing while the save button is disabled, which makes the permission hold for calls that
// do not come from a click. close is reached only if grava returns; an exception leaves the window
// open with the edits still in it.
void TF_TelemarketingDetalhesCliente::B_GravaClick()
{
    if (!B_Grava->isEnabled())
        return;
    m_regras->grava();
    close();
}

} // namespace orvex::customer
