#pragma once

#include "../desk/DeskFixture.h"

namespace orvex::test {

// The desk's week (server clock Wednesday 2024-05-15 10:00) plus the
// occurrence types a schedule may take: 3 "Retornar" asks for a schedule two
// days on, 4 "Visita" asks for one with no delay of its own; 1 and 2 do not.
class ScheduleTest : public DeskTest {
protected:
    void SetUp() override
    {
        DeskTest::SetUp();
        db.exec(QStringLiteral(
            "INSERT INTO orvex_crm.tipo_ocorrencia (id_tipo_ocorrencia, descricao, exige_agendamento, dias_agendamento)"
            " VALUES (3, 'Retornar', 1, 2), (4, 'Visita', 1, NULL);"
            "SELECT setval('orvex_crm.sq_agenda_callcenter', 5000);"));
    }

    int contaAgendas(const QString &condicao = QStringLiteral("TRUE"))
    {
        return db.scalar(QStringLiteral("SELECT count(*) FROM orvex_crm.agenda_callcenter WHERE ") + condicao).toInt();
    }
};

} // namespace orvex::test
