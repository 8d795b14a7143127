#pragma once

#include "data/DataSet.h"
#include "sales/mysales/MinhasVendas.h"

#include <QDate>
#include <QList>
#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QStackedWidget;

namespace orvex {
class ActionButton;
class DBBandedGrid;
class DBDateEdit;
class DBLookupComboBox;
} // namespace orvex

namespace orvex::desk {

// The desk's "&Minhas Vendas" tab: the period, company and agent choice, the
// eight situation boxes, the banded grid of the login's orders and the three
// order actions. It builds and wires widgets only; the orders, their filter,
// periods and colours are the sales tier's (MinhasVendas, PeriodoVendas,
// FiltroSituacaoVendas, SituacaoPedido).
class PainelMinhasVendas : public QWidget {
    Q_OBJECT
public:
    explicit PainelMinhasVendas(QWidget *parent = nullptr);

    // ---- What the desk hands down
    std::function<QDate()> hoje;             // the desk's dataAtual
    std::function<double()> empresaInicial;  // the company the desk works in
    std::function<bool()> abaAtiva;          // whether this tab is the active one

    // Entering the tab: filter the orders when they are open, otherwise
    // apply the period (which loads them).
    void entraNaAba();
    // The period of cmbPeriodo into Data/DataFinal; loads unless "Personalizado".
    void aplicaPeriodo();
    // Loads the orders (only while the tab is active), then filtraSituacao.
    void AbreMinhasVendas();
    // Fetches the orders again and shows those of the checked boxes.
    void filtraSituacao();
    // "Razão Social" or "Nome Fantasia" by the chosen company's setting.
    void ajustaColunaNomeVendas();
    // The situation box of a code (nullptr when none).
    QCheckBox *caixaSituacao(const QString &codigo) const;

    sales::MinhasVendas vendas;
    data::DataSet &CDS_MinhasVendas;
    data::DataSet CDS_EmpresaEmpresaMinhasVendas;   // Q_EmpresaMinhasVendas

    // ---- Components
    QComboBox *cmbPeriodo;
    QWidget *pnlDatas;
    DBDateEdit *Data;
    DBDateEdit *DataFinal;
    DBLookupComboBox *cmbEmpresaMinhasVendas;
    QCheckBox *ckbMinhaVendaAgente;
    QList<QCheckBox *> caixasSituacao;   // in FiltroSituacaoVendas::caixas() order
    ActionButton *btn_consultapedido;
    ActionButton *btnCancelarPedidos;
    ActionButton *btnAlterarPedido;
    QStackedWidget *pnlGridVendas;
    QLabel *pnlAguardeVendas;
    DBBandedGrid *View_MinhasVendas;

private:
    void criaComponentes();
    void criaGrade();
    void ligaEventos();
    void abreEmpresas();
    void DataFinalExit();
    void atualizaAcoes();
    double empresaSelecionada() const;

    bool m_saindoDataFinal = false;
};

} // namespace orvex::desk
