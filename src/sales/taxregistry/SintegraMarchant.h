#pragma once

#include "sales/taxregistry/ConsultaSintegra.h"
#include "data/DataSet.h"

#include <QObject>
#include <QString>

namespace orvex::sales {

// The batch tax registry check ("Marchant") of the clients a buying
// representative orders for: the representatives the order may stand for,
// the chosen one's company clients with what is known of them for this
// order, and the check of the marked ones. The window only shows what this
// class holds and decides.
//
// The list is never written back: the marks, STATUS, HABILITADO and
// BLOQUEADO live in the cache. What a check leaves behind is written at
// once: the attachment of an enabled client (through the order's own
// AnexoSintegra) and the block of a client the registry does not enable.
// Database errors reach the caller unchanged.
class SintegraMarchant : public QObject {
public:
    // Row colours of the client list.
    enum class Cor { Preto, Azul, Vermelho, Verde };

    SintegraMarchant(FabricaConsultaIE fabrica, QObject *parent = nullptr);
    ~SintegraMarchant() override;

    // The representatives whose entity is the order client's entity, then
    // the order's own representative (once, when not already listed).
    data::DataSet CDS_Representante;
    // The chosen representative's current company clients with an IE:
    // CODIGO_CLIENTE, INSCRICAO_ESTADUAL (without ".", "-", "/", upper
    // case), CLIENTE ("code - fantasy name"), UF, TIPO_PESSOA,
    // CODIGO_SITUACAO, CONSULTAR (the mark, 0/1), STATUS ("OK" once the
    // client's registry result is attached to this order), HABILITADO
    // (3 not known, 1 enabled, 0 not enabled), BLOQUEADO (1 when the
    // client's latest block entry is "B"); unblocked clients first.
    data::DataSet CDS_Clientes;

    // What the window does when it is shown: keeps the order and its
    // attachment hook, opens the representatives, chooses the first and
    // loads its clients; both counts start at 0 and the legend is off.
    void abre(const PedidoMarchant &pedido, AnexoSintegra incluiAnexo);
    // Loads the clients of another representative for the same order.
    void selecionarRepresentante(double codigoRepresentante);
    double representante() const { return m_representante; }

    // "&Consultar" is offered while the list has rows.
    bool consultaHabilitada() const;
    // The legend shows from the first consultation on.
    bool legendaHabilitada() const { return m_legenda; }

    // "Seleciona &Todos" / "&Desmarca Todos": CONSULTAR of every row.
    void selecionaTodos();
    void desmarcaTodos();
    // Marks or unmarks the current row.
    void alternaMarca();

    // "&Consultar": checks every marked row in list order. A client whose
    // latest block entry is "B" gets BLOQUEADO 1 and is not checked; a
    // client the skip rules leave out is not checked. Checker result 0:
    // HABILITADO 1, STATUS "OK", the result page attached to the order;
    // 1 with a status text: HABILITADO 0, STATUS "OK" and the client is
    // blocked; -1, or 1 without a status text (the page could not be read):
    // "Não foi possível consultar!" and the rest is not checked; any other
    // code: "Efetuar a Consulta no Sintegra antes de efetuar a Venda!".
    // The counts are worked out afterwards, also when the check stopped.
    void consultar();

    // consultou: rows with STATUS "OK"; habilitados: rows with HABILITADO 1.
    ResultadoMarchant resultado() const { return m_resultado; }

    // The colour of a row: blue enabled and not blocked, red not enabled,
    // green blocked, black otherwise.
    static Cor corLinha(int habilitado, int bloqueado);

    // "Consulta Sintegra referente ao Pedido: " and the order key.
    static QString observacaoAnexo(double sequencialPedido);

    static const QString SqlRepresentantes;
    static const QString SqlClientes;
    static const QString SqlUltimoBloqueio;
    static const QString SqlSituacaoCliente;
    static const QString SqlBloqueio;
    static const QString MotivoBloqueio;

private:
    void carregaClientes();
    void consultaMarcados();
    void marcaTodos(int marca);
    bool clienteBloqueado(double codigoCliente) const;
    void bloqueiaCliente(double codigoCliente, const QVariant &codigoSituacao);
    void contaResultado();

    FabricaConsultaIE m_fabrica;
    AnexoSintegra m_incluiAnexo;
    PedidoMarchant m_pedido;
    double m_representante = 0;
    bool m_legenda = false;
    ResultadoMarchant m_resultado;
};

} // namespace orvex::sales
