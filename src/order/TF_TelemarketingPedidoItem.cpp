#include "TF_TelemarketingPedidoItem.h"

#include "core/Dialogs.h"
#include "data/DataSet.h"
#include "data/DisplayFormat.h"
#include "data/Field.h"
#include "framework/ActionButton.h"
#include "framework/DBEdit.h"
#include "framework/DBLabel.h"
#include "framework/FieldLink.h"
#include "framework/Guard.h"
#include "framework/TmvPesquisa.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace orvex::order {

namespace {

const QString MascaraValorUnitario = QStringLiteral(",0.0000;-,0.0000");
const QString MascaraTotal = QStringLiteral("#,##0.00");
const QString MascaraPesoEstoque = QStringLiteral("#,###,###,##0.000");

} // namespace

TF_TelemarketingPedidoItem::TF_TelemarketingPedidoItem(data::Connection &connection, QWidget *parent)
    : TCF_DetailGrid7(parent)
    , m_regras(connection)
{
    setObjectName(QStringLiteral("F_TelemarketingPedidoItem"));
    setWindowTitle(QStringLiteral("Detalhes Itens"));
    B_Novo->setVisible(false);
    MI_Novo->setVisible(false);

    auto *grade = new QGridLayout(clientArea());
    int linha = 0;
    auto rotulo = [&](const QString &texto) { grade->addWidget(new QLabel(texto, clientArea()), linha, 0); };

    rotulo(QStringLiteral("Produto"));
    edtCodigoProduto = new QLineEdit(clientArea());
    edtCodigoProduto->setObjectName(QStringLiteral("edtCodigoProduto"));
    btnPesquisaProduto = new TmvPesquisa(clientArea());
    btnPesquisaProduto->setObjectName(QStringLiteral("btnPesquisaProduto"));
    lblDescricao = new DBLabel(clientArea());
    lblDescricao->setObjectName(QStringLiteral("lblDescricao"));
    btnPesquisaProduto->MarvettoOptions.Connection = &connection;
    btnPesquisaProduto->MarvettoOptions.setSQL(sales::DetalhesItemPedido::SqlPesquisaProduto);
    btnPesquisaProduto->MarvettoOptions.setReturn(edtCodigoProduto);
    btnPesquisaProduto->MarvettoOptions.Description = lblDescricao;
    btnPesquisaProduto->MarvettoOptions.Result = 1;
    btnPesquisaProduto->MarvettoOptions.ResultDesc = 2;
    btnPesquisaProduto->MarvettoOptions.MsgNotFound = sales::DetalhesItemPedido::MensagemProdutoNaoLocalizado;
    btnPesquisaProduto->OnReturnExit = [this] { edtCodigoProdutoExit(); };
    auto *produto = new QHBoxLayout;
    produto->addWidget(edtCodigoProduto);
    produto->addWidget(btnPesquisaProduto);
    produto->addWidget(lblDescricao, 1);
    grade->addLayout(produto, linha++, 1, 1, 3);

    rgTipoMedida = new QGroupBox(QStringLiteral("Tipo de Medida"), clientArea());
    rgTipoMedida->setObjectName(QStringLiteral("rgTipoMedida"));
    rbUnidade = new QRadioButton(QStringLiteral("Unidade"), rgTipoMedida);
    rbUnidade->setObjectName(QStringLiteral("rbUnidade"));
    rbQuilos = new QRadioButton(QStringLiteral("Quilos"), rgTipoMedida);
    rbQuilos->setObjectName(QStringLiteral("rbQuilos"));
    auto *tipos = new QHBoxLayout(rgTipoMedida);
    tipos->addWidget(rbUnidade);
    tipos->addWidget(rbQuilos);
    connect(rbUnidade, &QRadioButton::clicked, this, [this] { guarded([this] { rgTipoMedidaClick(QStringLiteral("UN")); }); });
    connect(rbQuilos, &QRadioButton::clicked, this, [this] { guarded([this] { rgTipoMedidaClick(QStringLiteral("KG")); }); });
    grade->addWidget(rgTipoMedida, linha++, 0, 1, 4);

    rotulo(QStringLiteral("Quantidade"));
    edtQuantidade = new NumeroItem(clientArea());
    edtQuantidade->setObjectName(QStringLiteral("edtQuantidade"));
    edtQuantidade->setMascara(QStringLiteral(",0.000"));
    edtQuantidade->aoEntrar = [this] { edtQuantidadeEnter(); };
    edtQuantidade->aoSair = [this] { edtQuantidadeExit(); };
    lblPesoMedio = new QLabel(clientArea());
    lblPesoMedio->setObjectName(QStringLiteral("lblPesoMedio"));
    grade->addWidget(edtQuantidade, linha, 1);
    grade->addWidget(lblPesoMedio, linha++, 2);

    rotulo(QStringLiteral("Valor Unitário"));
    edtValorUnitario = new NumeroItem(clientArea());
    edtValorUnitario->setObjectName(QStringLiteral("edtValorUnitario"));
    edtValorUnitario->setMascara(MascaraValorUnitario);
    edtValorUnitario->aoSair = [this] { edtValorUnitarioExit(); };
    grade->addWidget(edtValorUnitario, linha++, 1);

    rotulo(QStringLiteral("Total do Item"));
    edtValorTotal = new DBEdit(clientArea());
    edtValorTotal->setObjectName(QStringLiteral("edtValorTotal"));
    edtValorTotal->setReadOnly(true);
    edtValorTotal->setFocusPolicy(Qt::NoFocus);
    grade->addWidget(edtValorTotal, linha++, 1);

    rotulo(QStringLiteral("Observações"));
    edtObservacao = new EdicaoItem(clientArea());
    edtObservacao->setObjectName(QStringLiteral("edtObservacao"));
    edtObservacao->aoSair = [this] { edtObservacaoExit(); };
    grade->addWidget(edtObservacao, linha++, 1, 1, 3);

    GroupEstoqueVendas = new QGroupBox(QStringLiteral("Estoque Vendas"), clientArea());
    GroupEstoqueVendas->setObjectName(QStringLiteral("GroupEstoqueVendas"));
    auto *estoque = new QGridLayout(GroupEstoqueVendas);
    edtQtdeUnidade = new DBEdit(GroupEstoqueVendas);
    edtQtdeUnidade->setObjectName(QStringLiteral("edtQtdeUnidade"));
    edtQtdePeso = new DBEdit(GroupEstoqueVendas);
    edtQtdePeso->setObjectName(QStringLiteral("edtQtdePeso"));
    for (DBEdit *e : {edtQtdeUnidade, edtQtdePeso}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    estoque->addWidget(new QLabel(QStringLiteral("Qtde Unidade"), GroupEstoqueVendas), 0, 0);
    estoque->addWidget(edtQtdeUnidade, 0, 1);
    estoque->addWidget(new QLabel(QStringLiteral("Qtde Peso"), GroupEstoqueVendas), 1, 0);
    estoque->addWidget(edtQtdePeso, 1, 1);
    grade->addWidget(GroupEstoqueVendas, linha++, 0, 1, 4);

    sales::DetalhesItemPedido &r = m_regras;
    edtQtdeUnidade->setDataSource(&r.Q_EstoqueVendas, QStringLiteral("QTDE_DISPONIVEL_PRODUCAO"));
    edtQtdePeso->setDataSource(&r.Q_EstoqueVendas, QStringLiteral("PESO_DISPONIVEL_PRODUCAO"));
    r.Q_EstoqueVendas.setHandler(data::DataSet::Event::AfterOpen, [](data::DataSet &ds) {
        if (data::Field *peso = ds.findField(QStringLiteral("PESO_DISPONIVEL_PRODUCAO")))
            peso->setDisplayFormat(MascaraPesoEstoque);
    });

    QObject::connect(B_Grava, &QAbstractButton::clicked, this, [this] { guarded([this] { B_GravaClick(); }); });
    QObject::connect(B_Sair, &QAbstractButton::clicked, this, [this] { guarded([this] { B_SairClick(); }); });
    OnClose = [this](CloseAction &acao) { FormClose(acao); };
}

TF_TelemarketingPedidoItem::~TF_TelemarketingPedidoItem()
{
    m_regras.Q_EstoqueVendas.close();
}

void TF_TelemarketingPedidoItem::setCodigoEditavel(bool editavel)
{
    edtCodigoProduto->setReadOnly(!editavel);
    edtCodigoProduto->setBackgroundRole(editavel ? QPalette::Base : QPalette::Button);
    btnPesquisaProduto->setEnabled(editavel);
}

void TF_TelemarketingPedidoItem::vinculaControles()
{
    lblDescricao->setDataSource(DS_TempItem, FieldDescricao);
    edtQuantidade->setDataSource(DS_TempItem, FieldQuantidade);
    edtValorUnitario->setDataSource(DS_TempItem, FieldValorUnitario);
    edtValorTotal->setDataSource(DS_TempItem, FieldValorTotal);
    if (data::Field *total = DS_TempItem ? DS_TempItem->findField(FieldValorTotal) : nullptr)
        total->setDisplayFormat(MascaraTotal);
    edtObservacao->setDataSource(DS_TempItem, FieldObservacoes);
}

QString TF_TelemarketingPedidoItem::tipoMedida() const
{
    return rbQuilos->isChecked() ? QStringLiteral("KG") : QStringLiteral("UN");
}

bool TF_TelemarketingPedidoItem::linhaTem(const QString &campo) const
{
    return DS_TempItem && DS_TempItem->findField(campo);
}

double TF_TelemarketingPedidoItem::valorLinha(const QString &campo) const
{
    data::Field *f = DS_TempItem ? DS_TempItem->findField(campo) : nullptr;
    return f && !f->isNull() ? f->asDouble() : 0.0;
}

void TF_TelemarketingPedidoItem::poeLinhaEmEdicao()
{
    if (DS_TempItem && !DS_TempItem->isEditing())
        DS_TempItem->edit();
}

void TF_TelemarketingPedidoItem::FormShow()
{
    raise();
    activateWindow();
    edtCodigoProduto->setText(DS_TempItem ? DS_TempItem->field(FieldCodigoProduto).asString() : QString());
    vinculaControles();
    gravar = false;
    m_confirmado = false;
    const bool quilos = DS_TempItem && DS_TempItem->field(FieldTipoMedida).asString() == QLatin1String("KG");
    (quilos ? rbQuilos : rbUnidade)->setChecked(true);
    calculaTotalItem();
    if (!edtCodigoProduto->text().trimmed().isEmpty()) {
        edtQuantidade->setFocus(Qt::OtherFocusReason);
        edtQuantidade->selectAll();
    } else {
        edtCodigoProduto->clear();
        edtCodigoProduto->setFocus(Qt::OtherFocusReason);
    }
    edtValorUnitario->setReadOnly(cabecalho.acordoAcrescentaPreco);
    edtValorUnitario->setBackgroundRole(cabecalho.acordoAcrescentaPreco ? QPalette::Button : QPalette::Base);
    AtualizarEstoqueVendas();
    FQuantidadeOLD = valorLinha(FieldQuantidade);
}

void TF_TelemarketingPedidoItem::calculaTotalItem()
{
    if (!DS_TempItem || !DS_TempItem->isActive() || DS_TempItem->isEmpty())
        return;
    const sales::ProdutoItem produto =
        m_regras.leProduto(valorLinha(QStringLiteral("SEQUENCIAL_PRODUTO")), cabecalho);
    const QString unidadeMedida = linhaTem(QStringLiteral("CODIGO_UNIDADE_MEDIDA"))
        ? DS_TempItem->field(QStringLiteral("CODIGO_UNIDADE_MEDIDA")).asString()
        : QString();
    const sales::TotalItem t = sales::calculaTotalItem(tipoMedida(), valorLinha(FieldQuantidade),
                                                       valorLinha(FieldValorUnitario), unidadeMedida, produto);
    FPesoMedio = 0;
    if (t.pesoMedioExibido) {
        lblPesoMedio->setText(QStringLiteral("Peso Médio: ")
                              + data::DisplayFormat::formatNumber(*t.pesoMedioExibido, QStringLiteral(",0.000")));
        lblPesoMedio->setVisible(true);
    } else {
        lblPesoMedio->setVisible(false);
    }
    poeLinhaEmEdicao();
    DS_TempItem->field(FieldValorTotal).setValue(t.total);
    FPesoMedio = t.pesoMedio;
}

double TF_TelemarketingPedidoItem::calculaPrecoItem()
{
    calculaTotalItem();
    const double item = valorLinha(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"));
    const double campanha =
        linhaTem(QStringLiteral("ID_CAMPANHA_FIFO")) ? valorLinha(QStringLiteral("ID_CAMPANHA_FIFO")) : idCampanhaFifo;
    return m_regras.calculaPrecoItem(cabecalho, edtCodigoProduto->text(), valorLinha(FieldQuantidade), tipoMedida(),
                                     FPesoMedio, item, campanha);
}

void TF_TelemarketingPedidoItem::AtualizarEstoqueVendas()
{
    if (!DS_TempItem || !DS_TempItem->isActive() || DS_TempItem->isEmpty())
        return;
    m_regras.AtualizarEstoqueVendas(cabecalho.codigoEmpresa, valorLinha(QStringLiteral("SEQUENCIAL_PRODUTO")),
                                    valorLinha(QStringLiteral("ID_CAMPANHA_FIFO")));
}

void TF_TelemarketingPedidoItem::edtQuantidadeEnter()
{
    FQuantidadeOLD = valorLinha(FieldQuantidade);
}

void TF_TelemarketingPedidoItem::edtQuantidadeExit()
{
    if (!DS_TempItem || !DS_TempItem->isActive() || DS_TempItem->isEmpty())
        return;
    const double preco = calculaPrecoItem();
    const double quantidade = valorLinha(FieldQuantidade);
    if (!sales::mantemPrecoNaSaidaQuantidade(valorLinha(FieldValorUnitario), quantidade, FQuantidadeOLD,
                                             cabecalho.tabelaQuantidadePrevista)) {
        poeLinhaEmEdicao();
        DS_TempItem->field(FieldValorUnitario).setValue(preco);
    }
    calculaTotalItem();
    FQuantidadeOLD = quantidade;
}

void TF_TelemarketingPedidoItem::edtValorUnitarioExit()
{
    calculaTotalItem();
}

void TF_TelemarketingPedidoItem::edtCodigoProdutoExit()
{
    if (edtCodigoProduto->isReadOnly() || edtCodigoProduto->text().trimmed().isEmpty() || !DS_TempItem)
        return;
    const QString codigo = edtCodigoProduto->text().trimmed();
    if (DS_TempItem->isEditing())
        DS_TempItem->cancel();
    const bool achou = localizaProduto
        ? localizaProduto(codigo)
        : DS_TempItem->locate(FieldCodigoProduto, codigo);
    if (!achou) {
        edtCodigoProduto->setFocus(Qt::OtherFocusReason);
        return;
    }
    DS_TempItem->edit();
    rbQuilos->setChecked(DS_TempItem->field(FieldTipoMedida).asString() == QLatin1String("KG"));
    rbUnidade->setChecked(!rbQuilos->isChecked());
    if (valorLinha(FieldValorUnitario) <= 0)
        DS_TempItem->field(FieldValorUnitario).setValue(calculaPrecoItem());
    calculaTotalItem();
    AtualizarEstoqueVendas();
}

void TF_TelemarketingPedidoItem::edtObservacaoExit()
{
    if (valorLinha(FieldQuantidade) > 0 && valorLinha(FieldValorUnitario) > 0)
        B_GravaClick();
}

void TF_TelemarketingPedidoItem::rgTipoMedidaClick(const QString &tipo)
{
    if (!DS_TempItem || !DS_TempItem->isActive() || DS_TempItem->isEmpty())
        return;
    poeLinhaEmEdicao();
    DS_TempItem->field(FieldTipoMedida).setValue(tipo);
    DS_TempItem->field(FieldQuantidade).setValue(QVariant());
    if (CDS_ItemPedidoEdicao && CDS_ItemPedidoEdicao->isEditing())
        CDS_ItemPedidoEdicao->field(QStringLiteral("DESC_TIPO_UNIDADE_MEDIDA"))
            .setValue(tipo == QLatin1String("UN") ? QStringLiteral("Unidade") : QStringLiteral("Peso"));
    rgTipoMedidaExit();
}

void TF_TelemarketingPedidoItem::rgTipoMedidaExit()
{
    edtQuantidade->setMascara(sales::formatoQuantidade(tipoMedida()));
}

void TF_TelemarketingPedidoItem::B_GravaClick()
{
    if (!DS_TempItem)
        return;
    // The quantity still being typed is completed with its exit rule.
    if (edtQuantidade->hasFocus() || edtQuantidade->isModified()) {
        edtQuantidade->updateRecord();
        edtQuantidadeExit();
    }
    edtValorUnitario->updateRecord();
    edtObservacao->updateRecord();
    const QString quantidadeDigitada = edtQuantidade->textoDigitado();
    const QString valorDigitado = edtValorUnitario->textoDigitado();

    poeLinhaEmEdicao();
    data::Field &tipo = DS_TempItem->field(FieldTipoMedida);
    if (tipo.asString().isEmpty())
        tipo.setValue(tipoMedida());
    DS_TempItem->post();
    DS_TempItem->edit();
    calculaTotalItem();

    if (const auto recusa = sales::verificaConfirmacao(quantidadeDigitada, valorDigitado)) {
        if (recusa->erro)
            Dialogs::error(recusa->mensagem);
        else
            Dialogs::warning(recusa->mensagem);
        NumeroItem *campo = recusa->campo == sales::RecusaItem::Campo::Quantidade ? edtQuantidade : edtValorUnitario;
        campo->setFocus(Qt::OtherFocusReason);
        campo->selectAll();
        return;
    }
    m_confirmado = true;
    close();
    if (isVisible())
        m_confirmado = false;
}

void TF_TelemarketingPedidoItem::B_SairClick()
{
    m_confirmado = false;
    close();
}

bool TF_TelemarketingPedidoItem::FormKeyPress(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        guarded([this] { B_SairClick(); });
        return true;
    }
    // Enter on the quantity confirms the item: the quantity is what the
    // agent came to type (Tab still reaches the price and the notes).
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && focusWidget() == edtQuantidade) {
        guarded([this] { B_GravaClick(); });
        return true;
    }
    return TCF_DetailGrid7::FormKeyPress(event);
}

void TF_TelemarketingPedidoItem::FormClose(CloseAction &)
{
    gravar = m_confirmado;
    m_confirmado = false;
    if (DS_TempItem && DS_TempItem->isActive() && DS_TempItem->isEditing()) {
        for (const QString &campo : {FieldQuantidade, FieldValorUnitario}) {
            data::Field &f = DS_TempItem->field(campo);
            if (f.isNull() || f.asDouble() == 0)
                f.setValue(0.0);
        }
    }
    if (ItemPreenchePrecoMinimo)
        ItemPreenchePrecoMinimo();
}

} // namespace orvex::order
