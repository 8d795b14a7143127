#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace orvex::sales {

// What a call works on, handed by the desk to the call screen (and by the
// call screen to the windows it opens) when the call starts: the screens
// pass this value instead of reading the desk's fields. Member names follow
// the desk's own fields.
struct ContextoAtendimento {
    // Client of the call and the agent who takes it. The call screen may
    // change the agent (the order header's agent); the desk reads it back
    // when the screen closes.
    double codigo_cliente = 0;
    double codigoRepresentante = 0;
    QString nomeRepresentante;
    // Head-office CNPJ and CNPJ of the client; the queue row's NOME_FANTASIA.
    QString cgc_matriz;
    QString cgc;
    QString razao_social_cliente;
    // The call record the desk wrote, and its start (server time).
    double id_atendimento_callcenter = 0;
    QDateTime inicio_atendimento;
    // The desk's selected company and its DESC_NOME_CLIENTE ("Razão Social"
    // or "Nome Fantasia": which client name the screens show).
    double codigoEmpresa = 0;
    QString descNomeCliente;
    // The desk's payment condition, price table and order category: set by
    // "Alterar o Pedido" of its sales tab, 0 until then.
    double cond_pagamento = 0;
    double tab_preco = 0;
    double cat_pedido = 0;
    // Call-center parameters of the company: PERMITIR_SALVAR_PED_SEM_FECHAR
    // (1: a sale may end without closing the order) and
    // ID_TIPO_OCORRENCIACANCELAMENTO (0 when the company has none).
    bool permiteFinalizarVendaSemFecharPedido = false;
    double idTipoOcorrenciaCancelamento = 0;
    // Today on the server (date only).
    QDate dataAtual;
};

} // namespace orvex::sales
