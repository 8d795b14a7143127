#pragma once

#include "data/DataSet.h"

#include <QDate>
#include <QObject>
#include <QString>

namespace orvex::desk {

// The datasets of the desk's "&Clientes" tab and their statements: the
// week's queue with its derived columns, the companies of the user, the
// call-center parameters, the credit-request permission and today's sales.
// Each stands for the original query → provider → client dataset chain.
class DadosTelemarketing : public QObject {
    Q_OBJECT
public:
    explicit DadosTelemarketing(QObject *parent = nullptr);

    data::DataSet CDS_Telemarketing;   // Q_Telemarketing / DSP_Telemarketing
    data::DataSet CDS_Empresa;         // Q_Empresa
    data::DataSet Q_parametroCRM;
    data::DataSet Q_ValidaUsuario;
    data::DataSet Q_CardHOJE;

    // (Re)opens the queue for the week whose Monday is `inicioSemana`.
    // Throws DatabaseError (the function's own errors too).
    void abreFila(bool meusClientes, const QString &tipoVisualizacao, const QDate &inicioSemana);
    // The MEUS_CLIENTES value the open queue was loaded with (-1: not loaded).
    int meusClientesCarregado() const;

    // Reopens the call-center parameters of a company.
    void abreParametroCRM(double codigoEmpresa);
    // The company's view type, "T" when it has no parameter row.
    QString tipoVisualizacao() const;

    // ATIVAR_CONTROLE_ANALI_CREDITO and SOLICITAR_CREDITO for the login.
    struct PermissaoCredito {
        bool mostra = false;
        bool habilita = false;
    };
    PermissaoCredito validaUsuario(double codigoEmpresa);

    // Today's orders of the company typed by the login that count as sales
    // (classified as in "Minhas Vendas", neither cancelled nor incomplete).
    int vendasHoje(double codigoEmpresa);

    static const QString SqlTelemarketing;
    static const QString SqlEmpresa;
    static const QString SqlParametroCRM;
    static const QString SqlValidaUsuario;
    static const QString SqlCardHoje;

private:
    void preparaCamposFila();
};

} // namespace orvex::desk
