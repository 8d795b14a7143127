#include "TF_Telemarketing.h"

#include "DadosTelemarketing.h"
#include "InicioAtendimento.h"
#include "SemanaTelemarketing.h"
#include "TF_TelemarketingSelecionaAgente.h"
#include "call/TF_TelemarketingAtendimento.h"
#include "customer/LigacaoTelefone.h"
#include "customer/TF_Solicita_Alteracao_Credito.h"
#include "customer/TF_TelemarketingDetalhesCliente.h"
#include "order/TF_TelemarketingFinalizar.h"
#include "sales/client/EnderecoTelefone.h"
#include "sales/module/TDMTelemarketing.h"
#include "sales/call/CategoriasAtendimento.h"
#include "data/DataSet.h"
#include "data/Field.h"
#include "db/Database.h"
#include "db/SharedRoutines.h"
#include "framework/ActionButton.h"
#include "framework/BusyCursor.h"
#include "framework/DBBandedGrid.h"
#include "framework/DBLookupComboBox.h"
#include "core/Dialogs.h"
#include "framework/Guard.h"
#include "framework/Modal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QTableView>
#include <memory>

namespace orvex::desk {

TF_Telemarketing::TF_Telemarketing(QWidget *parent)
    : TCF_Single_Form7(parent)
    , CDS_Telemarketing(*(m_dados = new DadosTelemarketing(this), &m_dados->CDS_Telemarketing))
    , CDS_Empresa(m_dados->CDS_Empresa)
    , Q_parametroCRM(m_dados->Q_parametroCRM)
    , Q_ValidaUsuario(m_dados->Q_ValidaUsuario)
    , Q_CardHOJE(m_dados->Q_CardHOJE)
{
    setObjectName(QStringLiteral("F_Telemarketing"));
    setWindowTitle(QStringLiteral("Telemarketing"));
    resize(1280, 760);
    criaComponentes();
    cxGrid2DBBandedTableView1->setDataSet(&CDS_Telemarketing);
    DBLookupComboBox1->setListSource(&CDS_Empresa, QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("Razão Social"));
    ligaEventos();
    // "Ligar" (pop-up menu and Ctrl+L) on the queue's phone.
    new customer::OfertaLigacao(cxGrid2DBBandedTableView1, {QStringLiteral("TELEFONE")}, [this](int linha) {
        const data::Field *f = CDS_Telemarketing.findField(QStringLiteral("TELEFONE"));
        return f ? sales::enderecoTelefone(CDS_Telemarketing.valueAt(linha, f->index()).toString()) : QString();
    });
    F_TelemarketingDetalhesCliente = std::make_unique<customer::TF_TelemarketingDetalhesCliente>();
    F_TelemarketingFinalizar = std::make_unique<order::TF_TelemarketingFinalizar>(db::connection());

    // FormCreate: this session's scratch list of the desk starts empty.
    db::LimpaClausulaIn(91);
    listaDeComponentesFiltro = {
        {ckbAgendados->objectName(), ckbAgendados},
        {ckbAtrasados->objectName(), ckbAtrasados},
        {ckbSemAgenda->objectName(), ckbSemAgenda},
        {ckbVendas->objectName(), ckbVendas},
        {ckbSemVendas->objectName(), ckbSemVendas},
    };
    OnClose = [this](CloseAction &) { gravaFiltros(); };
}

TF_Telemarketing::~TF_Telemarketing() = default;

void TF_Telemarketing::FormShow()
{
    const DadosTelemarketing::PermissaoCredito credito = m_dados->validaUsuario(db::EmpresaAtual());
    B_SolicitarCredito->setVisible(credito.mostra);
    B_SolicitarCredito->setEnabled(credito.habilita);

    MarcaSemEvento(true, ckbMeusClientes);
    MarcaSemEvento(false, ckbTodos);
    dataAtual = db::DataHoraServidor().date();
    diaSemanaAtual = diaDaSemana(dataAtual);
    PageControl1->setCurrentWidget(TabClientes);

    CDS_Empresa.close();
    CDS_Empresa.open();
    const double empresa = db::EmpresaAtual();
    CDS_Empresa.locate(QStringLiteral("CODIGO_EMPRESA"), empresa);
    DBLookupComboBox1->setKeyValue(empresa);
    {
        const QSignalBlocker bloqueio(ComboBoxPesquisa);
        ComboBoxPesquisa->setCurrentText(QStringLiteral("Data"));
    }
    carregaParametroCallcenter();

    setWindowState(windowState() | Qt::WindowMaximized);
    restauraFiltros();

    ajustaColunaNome();
    montaSemana(0);
    carregaClientes(); // also the counters and today's sales
    V_SemanaSelecionada = diaSemanaAtual;
    // The agent starts on the queue: arrows choose a client, Enter calls.
    cxGrid2DBBandedTableView1->view()->setFocus(Qt::OtherFocusReason);
}

bool TF_Telemarketing::FormKeyPress(QKeyEvent *event)
{
    // The desk never moves the focus on Enter; on "&Clientes" Enter starts
    // a call, Tab alternates search and queue, Esc goes to the search.
    if (PageControl1->currentWidget() != TabClientes)
        return false;
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (mods != Qt::NoModifier)
            return false;
        // One call per key press: a held key's repeats start nothing.
        if (!event->isAutoRepeat() && B_Iniciar->isEnabled())
            B_IniciarClick();
        return true;
    case Qt::Key_Tab:
        if (mods != Qt::NoModifier)
            return false;
        if (focusWidget() == EditPesquisa || !EditPesquisa->isVisible())
            cxGrid2DBBandedTableView1->view()->setFocus(Qt::TabFocusReason);
        else
            EditPesquisa->setFocus(Qt::TabFocusReason);
        return true;
    case Qt::Key_Escape:
        // In the "Data" mode the search edit is hidden: the focus goes to the
        // search choice instead of vanishing into an invisible control.
        if (EditPesquisa->isVisible()) {
            EditPesquisa->setFocus(Qt::OtherFocusReason);
            EditPesquisa->selectAll();
        } else {
            ComboBoxPesquisa->setFocus(Qt::OtherFocusReason);
        }
        return true;
    default:
        return false;
    }
}

bool TF_Telemarketing::permiteFinalizarVendaSemFecharPedido()
{
    if (!Q_parametroCRM.isActive())
        m_dados->abreParametroCRM(empresaSelecionada());
    return !Q_parametroCRM.isEmpty()
        && Q_parametroCRM.field(QStringLiteral("PERMITIR_SALVAR_PED_SEM_FECHAR")).asInteger() == 1;
}

double TF_Telemarketing::F_Busca_Ocorrencia_Cancelamento()
{
    if (!Q_parametroCRM.isActive())
        m_dados->abreParametroCRM(empresaSelecionada());
    return Q_parametroCRM.isEmpty()
        ? 0
        : Q_parametroCRM.field(QStringLiteral("ID_TIPO_OCORRENCIACANCELAMENTO")).asDouble();
}

sales::ContextoAtendimento TF_Telemarketing::contextoAtendimento()
{
    sales::ContextoAtendimento c;
    c.codigo_cliente = codigo_cliente;
    c.codigoRepresentante = codigoRepresentante;
    c.nomeRepresentante = m_nomeRepresentante;
    c.cgc_matriz = cgc_matriz;
    c.cgc = m_cgcCliente;
    c.razao_social_cliente = razao_social_cliente;
    c.id_atendimento_callcenter = id_atendimento_callcenter;
    c.inicio_atendimento = inicio_atendimento;
    // The combo keeps the company list on the selected company's row.
    c.codigoEmpresa = empresaSelecionada();
    if (CDS_Empresa.isActive() && !CDS_Empresa.isEmpty()
        && CDS_Empresa.field(QStringLiteral("CODIGO_EMPRESA")).asDouble() == c.codigoEmpresa)
        c.descNomeCliente = CDS_Empresa.field(QStringLiteral("DESC_NOME_CLIENTE")).asString();
    c.cond_pagamento = cond_pagamento;
    c.tab_preco = tab_preco;
    c.cat_pedido = cat_pedido;
    c.permiteFinalizarVendaSemFecharPedido = permiteFinalizarVendaSemFecharPedido();
    c.idTipoOcorrenciaCancelamento = F_Busca_Ocorrencia_Cancelamento();
    c.dataAtual = dataAtual;
    return c;
}

double TF_Telemarketing::empresaSelecionada() const
{
    const QVariant chave = DBLookupComboBox1->keyValue();
    return chave.isNull() ? double(db::EmpresaAtual()) : chave.toDouble();
}

void TF_Telemarketing::B_IniciarClick()
{
    // A call screen is modal, but a click or key that arrives while the
    // checks run must not start a second call.
    if (m_iniciando)
        return;
    const QScopedValueRollback<bool> emCurso(m_iniciando, true);

    DBBandedGrid *grade = cxGrid2DBBandedTableView1;
    if (!CDS_Telemarketing.isActive() || grade->rowCount() == 0)
        return;
    // The checks and the call screen's own loading can take a while; the
    // first window on the way (a message, the agent choice, the call screen)
    // brings the ordinary pointer back.
    BusyCursor::untilIdle();
    // The row the agent sees: a search may have hidden the cursor's row.
    if (grade->currentRow() < 0 || CDS_Telemarketing.recNo() != grade->currentRow())
        CDS_Telemarketing.moveTo(grade->currentRow() >= 0 ? grade->currentRow() : grade->dataSetRow(0));

    const LinhaFila linha = LinhaFila::daFila(CDS_Telemarketing);
    codigo_cliente = linha.codigoCliente;
    codigoRepresentante = linha.idAgenteVendas;

    InicioAtendimento inicio;
    inicio.selecionaAgente = [this](double &agente, QString &nome, double ultimaCompra, double cliente) {
        auto tela = std::make_unique<TF_TelemarketingSelecionaAgente>(this);
        bool cancelar = false;
        tela->selecionarRepresentante(agente, nome, cancelar, ultimaCompra, cliente);
        return !cancelar;
    };
    inicio.buscaCategorias = [](double empresa, double agente, double cliente) {
        sales::CategoriasAtendimento categorias(db::connection());
        return categorias.buscaCategoriasPedido(empresa, agente, cliente);
    };
    InicioAtendimento::Decisao decisao;
    if (!inicio.verifica(linha, db::EmpresaAtual(), decisao))
        return;
    codigoRepresentante = decisao.codigoRepresentante;
    m_nomeRepresentante = decisao.nomeRepresentante;
    m_cgcCliente = linha.cgc;
    cgc_matriz = decisao.cgcMatriz;
    razao_social_cliente = decisao.razaoSocialCliente;

    try {
        registraAtendimento(linha.nomeContato, linha.telefone, true, codigoRepresentante, codigo_cliente,
                            linha.idAgendaCallcenter);
    } catch (const AgendaEncerrada &e) {
        // Another agent's call got there first: the queue the agent sees is stale.
        Dialogs::warning(QString::fromStdString(e.what()));
    }
    carregaClientes();
}

void TF_Telemarketing::registraAtendimento(const QString &nomeContato, const QString &telefone, bool abreTela,
                                           double agente, double cliente, double idAgendaCallcenter)
{
    // The desk's call fields name a call record only once it is committed.
    const Atendimento atendimento =
        gravaAtendimento(nomeContato, telefone, agente, cliente, idAgendaCallcenter, db::EmpresaAtual());
    id_atendimento_callcenter = atendimento.id;
    inicio_atendimento = atendimento.inicio;
    if (!abreTela)
        return;
    auto tela = std::make_unique<call::TF_TelemarketingAtendimento>(contextoAtendimento(), this);
    tela->setQueryState(QStringLiteral("Insert"));
    tela->janelaDetalhesCliente = [this] { return F_TelemarketingDetalhesCliente.get(); };
    tela->janelaFinalizar = [this] { return F_TelemarketingFinalizar.get(); };
    tela->reabreFila = [this] { carregaClientes(); };
    showModal(tela.get());
    // The one value the call screen hands back: the agent of the order.
    codigoRepresentante = tela->contexto().codigoRepresentante;
}

void TF_Telemarketing::B_SolicitarCreditoClick()
{
    // The row the agent sees (a search may have hidden the cursor's row);
    // none at all is client 0.
    double cliente = 0;
    DBBandedGrid *grade = cxGrid2DBBandedTableView1;
    if (CDS_Telemarketing.isActive() && grade->rowCount() > 0) {
        if (grade->currentRow() < 0 || CDS_Telemarketing.recNo() != grade->currentRow())
            CDS_Telemarketing.moveTo(grade->currentRow() >= 0 ? grade->currentRow() : grade->dataSetRow(0));
        cliente = CDS_Telemarketing.field(QStringLiteral("CODIGO_CLIENTE")).asDouble();
    }
    if (cliente == 0) {
        Dialogs::error(QStringLiteral("Por Favor, Selecione um Cliente para Solicitar Crédito"));
        return;
    }
    auto tela = std::make_unique<customer::TF_Solicita_Alteracao_Credito>(this);
    tela->dadosCliente(cliente);
    showModal(tela.get());
}

// The message covers a failed save as well as an error of the close itself:
// the save swallows its own errors and answers 0, and the agent should know
// that the filters were not kept.
void TF_Telemarketing::gravaFiltros()
{
    CDS_Telemarketing.close();
    bool gravou = false;
    try {
        gravou = PersisteFiltros(QStringLiteral("E"), this, listaDeComponentesFiltro) == 1;
    } catch (...) {
        gravou = false;
    }
    if (!gravou)
        Dialogs::error(QStringLiteral("Erro ao gravar os filtros padrões do Telemarketing"));
}

} // namespace orvex::desk
