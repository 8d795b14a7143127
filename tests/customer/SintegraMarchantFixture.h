#pragma once

#include "ConnectedTest.h"
#include "ScriptedDialogs.h"
#include "core/Modal.h"
#include "sales/taxregistry/ConsultaSintegra.h"

#include <QDateTime>
#include <QMap>
#include <QStringList>

namespace orvex::test {

// A checker that answers from a table by registration (IE) and records the
// checks it was asked for.
struct ConsultaIERoteiro {
    QMap<QString, sales::ResultadoConsultaIE> respostas; // by IE
    QStringList pedidas;                                 // "UF/IE" in order
    int criadas = 0;

    sales::FabricaConsultaIE fabrica()
    {
        return [this]() -> std::unique_ptr<sales::ConsultaIE> {
            ++criadas;
            return std::make_unique<Roteirizada>(*this);
        };
    }

private:
    struct Roteirizada : sales::ConsultaIE {
        explicit Roteirizada(ConsultaIERoteiro &r) : roteiro(r) {}
        sales::ResultadoConsultaIE ConsultarIE(const QString &uf, const QString &ie) override
        {
            roteiro.pedidas << uf + u'/' + ie;
            return roteiro.respostas.value(ie);
        }
        ConsultaIERoteiro &roteiro;
    };
};

// What the order header's inclui_anexo received.
struct AnexoRecebido {
    double cliente;
    QByteArray pagina;
    QString observacao;
    QString situacao;
};

// A buying group. Server clock 2024-05-15 10:00:00, login TESTE, company 1.
// The order 12345678 of client 500 (entity 10) was taken by agent 100
// (entity 20). Agents of entity 10: 200 "Compras Grupo" and 300 "Compras
// Filial". Situations: code 1 (key 11) "Normal", code 2 (key 12) "Revenda".
// Clients of agent 200 (current links unless said):
//   501 "Loja Um", BA, IE "12.345.678-9/a", situation 2; attached for this order
//   502 IE "ISENTO"                          (left out)
//   503 a person ("F")                       (left out)
//   504 link ended (DATA_EXCLUSAO)           (left out)
//   505 "Loja Cinco", MG, latest entry "B"   (blocked: listed last)
//   506 "Loja Seis", SP, "B" then "D" on the same date (not blocked)
//   507 no fantasy name, BA, attached for order 123456789 only
//   508 IE "isento"                          (left out)
//   509 "Loja Nove", GO                      (never checked)
//   510 no registration                      (left out)
// Agent 300: 511 "Loja Onze", PA. Agent 100: none.
class SintegraMarchantTest : public ConnectedTest {
protected:
    void SetUp() override
    {
        ConnectedTest::SetUp();
        db.setServerClock(QDateTime(QDate(2024, 5, 15), QTime(10, 0)));
        db.exec(QStringLiteral(R"SQL(
INSERT INTO orvex_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Distribuidora Um');
INSERT INTO orvex_ven.entidade (id_entidade, nome) VALUES (10, 'Grupo Compras'), (20, 'Agente da Casa');
INSERT INTO orvex_fin.situacao_cliente (sequencial_situacao_cliente, codigo_situacao, descricao)
VALUES (11, 1, 'Normal'), (12, 2, 'Revenda');
INSERT INTO orvex_fin.representante (codigo_representante, id_entidade, razao_social) VALUES
  (100, 20, 'Agente da Casa'), (300, 10, 'Compras Filial'), (200, 10, 'Compras Grupo'), (400, NULL, 'Outro');
INSERT INTO orvex_fin.cliente (codigo_cliente, id_entidade, razao_social, nome_fantazia, tipo_pessoa,
  inscricao_estadual, uf, codigo_situacao) VALUES
  (500, 10, 'Grupo Compras Ltda', 'Grupo', 'J', '1', 'BA', 1),
  (501, NULL, 'Loja Um Ltda', 'Loja Um', 'J', '12.345.678-9/a', 'BA', 2),
  (502, NULL, 'Loja Dois Ltda', 'Loja Dois', 'J', 'ISENTO', 'BA', 1),
  (503, NULL, 'Joana', 'Mercearia', 'F', '777', 'BA', 1),
  (504, NULL, 'Loja Quatro Ltda', 'Loja Quatro', 'J', '444', 'BA', 1),
  (505, NULL, 'Loja Cinco Ltda', 'Loja Cinco', 'J', '555', 'MG', 1),
  (506, NULL, 'Loja Seis Ltda', 'Loja Seis', 'J', '666', 'SP', 1),
  (507, NULL, 'Loja Sete Ltda', NULL, 'J', '777', 'BA', NULL),
  (508, NULL, 'Loja Oito Ltda', 'Loja Oito', 'J', 'isento', 'BA', 1),
  (509, NULL, 'Loja Nove Ltda', 'Loja Nove', 'J', '999', 'GO', 1),
  (510, NULL, 'Loja Dez Ltda', 'Loja Dez', 'J', NULL, 'BA', 1),
  (511, NULL, 'Loja Onze Ltda', 'Loja Onze', 'J', '1111', 'PA', 1);
INSERT INTO orvex_fin.cliente_representante (codigo_cliente, codigo_representante, data_exclusao) VALUES
  (501, 200, NULL), (502, 200, NULL), (503, 200, NULL), (504, 200, '2024-01-01'), (505, 200, NULL),
  (506, 200, NULL), (507, 200, NULL), (508, 200, NULL), (509, 200, NULL), (510, 200, NULL), (511, 300, NULL);
INSERT INTO orvex_fin.historico_bloqueio_cliente (id_historico_bloqueio, codigo_cliente, data, tipo) VALUES
  (1, 505, '2024-05-01', 'D'), (2, 505, '2024-05-10', 'B'),
  (3, 506, '2024-05-10', 'B'), (4, 506, '2024-05-10', 'D');
SELECT setval('orvex_fin.sq_historico_bloqueio_cliente', 100);
INSERT INTO orvex_fin.anexo_cliente (id_anexo, codigo_cliente, nome_anexo, observacao) VALUES
  (1, 501, 'result.html', 'Consulta Sintegra referente ao Pedido: 12345678'),
  (2, 507, 'result.html', 'Consulta Sintegra referente ao Pedido: 123456789');
)SQL"));
    }

    void TearDown() override
    {
        setModalHandler({});
        ConnectedTest::TearDown();
    }

    static sales::PedidoMarchant pedido()
    {
        sales::PedidoMarchant p;
        p.sequencialPedido = 12345678;
        p.codigoCliente = 500;
        p.codigoRepresentante = 100;
        p.codigoEmpresa = 1;
        return p;
    }

    sales::AnexoSintegra anexo()
    {
        return [this](double cliente, const QByteArray &pagina, const QString &observacao, const QString &situacao) {
            anexos.append({cliente, pagina, observacao, situacao});
        };
    }

    // The block entries the check added: "client/type/kind/reason/user/previous/company/date".
    QStringList bloqueiosNovos()
    {
        return db
            .scalar(QStringLiteral(
                "SELECT string_agg(concat_ws('/', codigo_cliente, tipo, tipo_motivo, motivo, usuario,"
                " sequencial_situacao_anterior, codigo_empresa, to_char(data, 'YYYY-MM-DD HH24:MI')), '|'"
                " ORDER BY id_historico_bloqueio) FROM orvex_fin.historico_bloqueio_cliente"
                " WHERE id_historico_bloqueio > 100"))
            .split(u'|', Qt::SkipEmptyParts);
    }

    static sales::ResultadoConsultaIE resposta(int codigo, const QString &status, const QByteArray &pagina = {})
    {
        return {codigo, status, pagina};
    }

    ScriptedDialogs dialogs;
    ConsultaIERoteiro roteiro;
    QList<AnexoRecebido> anexos;
};

} // namespace orvex::test
