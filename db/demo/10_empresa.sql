-- The companies, the installation's configuration and the registers every
-- screen looks up: states, cities, units, warehouses, situations, sales
-- structure, occurrence types, reasons, charge kinds with the card-payment
-- integration, payment conditions, order categories and the parameters of
-- sales and of the call center.

INSERT INTO orvex_fis.modalidade_frete_nfe (codigo_modalidade_frete, descricao) VALUES
  (0, 'Contratação do Frete por conta do Remetente (CIF)'),
  (1, 'Contratação do Frete por conta do Destinatário (FOB)'),
  (2, 'Contratação do Frete por conta de Terceiros'),
  (3, 'Transporte Próprio por conta do Remetente'),
  (4, 'Transporte Próprio por conta do Destinatário'),
  (9, 'Sem Ocorrência de Transporte');

INSERT INTO orvex_fis.empresa (codigo_empresa, razao_social, nome_fantasia, cnpj, inscricao_estadual, uf, cidade,
                               participa_credito_cobranca, frete_padrao, versao_xml_nfe) VALUES
  (1, 'Sabor do Campo Distribuidora de Alimentos Ltda', 'Sabor do Campo - Campinas',
      orvex_demo.cnpj(47218536, 1), '244.118.903.110', 'SP', 'Campinas', 1, 0, '4.00'),
  (2, 'Sabor do Campo Distribuidora de Alimentos Ltda', 'Sabor do Campo - Londrina',
      orvex_demo.cnpj(47218536, 2), '90.512.774-06', 'PR', 'Londrina', 1, 0, '4.00');

INSERT INTO orvex.config_orvex (id_config_orvex, codigo_pais_empresa, moeda_estrangeira1, condicao_pagamento_vista,
                                utiliza_tabela_preco, utiliza_telemarketing, aprovacao_limite_credito,
                                mascara_cnpj, mascara_cpf)
VALUES (1, 1058, 2, 1, 1, 1, 0, '99.999.999/9999-99;0;_', '999.999.999-99;0;_');

-- States: the tax registry inquiry page of every state is reached through the
-- national Sintegra portal.
INSERT INTO orvex_mat.estado (uf, nome, codigo_ibge, codigo_regiao_uf, site_sintegra)
SELECT uf, nome, ibge, CASE WHEN uf IN ('SP','PR','SC','RS','MG','RJ') THEN 1 ELSE 2 END,
       'http://www.sintegra.gov.br/'
  FROM (VALUES ('AC','Acre',12),('AL','Alagoas',27),('AP','Amapá',16),('AM','Amazonas',13),('BA','Bahia',29),
               ('CE','Ceará',23),('DF','Distrito Federal',53),('ES','Espírito Santo',32),('GO','Goiás',52),
               ('MA','Maranhão',21),('MT','Mato Grosso',51),('MS','Mato Grosso do Sul',50),('MG','Minas Gerais',31),
               ('PA','Pará',15),('PB','Paraíba',25),('PR','Paraná',41),('PE','Pernambuco',26),('PI','Piauí',22),
               ('RJ','Rio de Janeiro',33),('RN','Rio Grande do Norte',24),('RS','Rio Grande do Sul',43),
               ('RO','Rondônia',11),('RR','Roraima',14),('SC','Santa Catarina',42),('SP','São Paulo',35),
               ('SE','Sergipe',28),('TO','Tocantins',17)) e(uf, nome, ibge);

INSERT INTO orvex_fin.cidade (id_cidade, descricao, uf, codigo_ibge)
SELECT n, nome, uf, ibge FROM orvex_demo.cidade_demo;

INSERT INTO orvex_mat.unidade_medida (codigo_unidade_medida, descricao) VALUES
  ('UN', 'Unidade'), ('KG', 'Quilograma'), ('CX', 'Caixa'), ('FD', 'Fardo'), ('PC', 'Peça'),
  ('PT', 'Pacote'), ('GL', 'Galão'), ('DP', 'Display'), ('SC', 'Saco'), ('BD', 'Balde');

INSERT INTO orvex_mat.almoxarifado (codigo_almoxarifado, codigo_empresa, descricao, ativo) VALUES
  (1, 1, 'CD Campinas - Seco', 1),
  (2, 1, 'CD Campinas - Câmara Fria', 1),
  (3, 2, 'CD Londrina', 1),
  (4, 1, 'Depósito Antigo (desativado)', 0);

INSERT INTO orvex_fin.indice (codigo_indice, descricao) VALUES
  (1, 'Real (R$)'), (2, 'Dólar Comercial (US$)'), (3, 'IGP-M');

INSERT INTO orvex_fin.tipo_comissao (id_tipo_comissao, descricao, composicao) VALUES
  (1, 'Televendas - comissão sobre faturamento', 'F'),
  (2, 'Representante externo - comissão sobre recebimento', 'C'),
  (3, 'Comprador de rede (compra para várias lojas)', 'R');

INSERT INTO orvex_fin.tipo_cliente (id_tipo_cliente, descricao) VALUES
  (1, 'Supermercado'), (2, 'Mercearia / Mercadinho'), (3, 'Padaria'), (4, 'Atacado'),
  (5, 'Food Service'), (6, 'Rede de Lojas'), (7, 'Institucional');

INSERT INTO orvex_fin.tipo_analise_credito (id_tipo_analise_credito, descricao, supplier_logotipo) VALUES
  (1, 'Análise interna', NULL),
  (2, 'Bureau de crédito (consulta externa)',
   -- a small JPEG picture stands in for the supplier's logo
   decode('/9j/4AAQSkZJRgABAQEAYABgAAD/2wBDAAoHBwgHBgoICAgLCgoLDhgQDg0NDh0VFhEYIx8lJCIfIiEmKzcvJik0KSEiMEExNDk7' ||
          'Pj4+JS5ESUM8SDc9Pjv/2wBDAQoLCw4NDhwQEBw7KCIoOzs7Ozs7Ozs7Ozs7Ozs7Ozs7Ozs7Ozs7Ozs7Ozs7Ozs7Ozs7Ozs7Ozs7' ||
          'Ozs7Ozs7Ozv/wAARCAAgAEADASIAAhEBAxEB/8QAHwAAAQUBAQEBAQEAAAAAAAAAAAECAwQFBgcICQoL/8QAtRAAAgEDAwIEAwUF' ||
          'BAQAAAF9AQIDAAQRBRIhMUEGE1FhByJxFDKBkaEII0KxwRVS0fAkM2JyggkKFhcYGRolJicoKSo0NTY3ODk6Q0RFRkdISUpTVFVW' ||
          'V1hZWmNkZWZnaGlqc3R1dnd4eXqDhIWGh4iJipKTlJWWl5iZmqKjpKWmp6ipqrKztLW2t7i5usLDxMXGx8jJytLT1NXW19jZ2uHi' ||
          '4+Tl5ufo6erx8vP09fb3+Pn6/8QAHwEAAwEBAQEBAQEBAQAAAAAAAAECAwQFBgcICQoL/8QAtREAAgECBAQDBAcFBAQAAQJ3AAEC' ||
          'AxEEBSExBhJBUQdhcRMiMoEIFEKRobHBCSMzUvAVYnLRChYkNOEl8RcYGRomJygpKjU2Nzg5OkNERUZHSElKU1RVVldYWVpjZGVm' ||
          'Z2hpanN0dXZ3eHl6goOEhYaHiImKkpOUlZaXmJmaoqOkpaanqKmqsrO0tba3uLm6wsPExcbHyMnK0tPU1dbX2Nna4uPk5ebn6Onq' ||
          '8vP09fb3+Pn6/9oADAMBAAIRAxEAPwDmaKK981TVP7N8r9z5vmZ/ixjGPb3riqVIUoOpUdkjzMNhnXfLHc8Dor2z/hKP+nP/AMi/' ||
          '/Wo/4Sj/AKc//Iv/ANauP+08F/z8/B/5Hd/ZNb+rf5nidFe2f8JR/wBOf/kX/wCtR/wlH/Tn/wCRf/rUf2ngv+fn4P8AyD+ya39W' ||
          '/wAzxOivfNL1T+0vN/c+V5eP4s5zn29q8Drsp1IVYKpTd0zhxOGdB8stwr3zVNL/ALS8r995Xl5/hznOPf2rwOiipThVg6dRXTDD' ||
          'Yl0HzR3PbP8AhF/+nz/yF/8AXo/4Rf8A6fP/ACF/9evE6K4/7MwX/Pv8X/md39rVv6t/ke2f8Iv/ANPn/kL/AOvR/wAIv/0+f+Qv' ||
          '/r14nRR/ZmC/59/i/wDMP7Wrf1b/ACPfNL0v+zfN/feb5mP4cYxn3968Doorsp04UoKnTVkjhxOJdd80tz//2Q==', 'base64'));

-- Situations of a client's registration; the blocked one stops sales.
INSERT INTO orvex_fin.situacao_cliente (sequencial_situacao_cliente, codigo_situacao, descricao, bloqueia_venda) VALUES
  (1, 1, 'Normal', 0),
  (2, 2, 'Cliente novo (até 90 dias)', 0),
  (3, 3, 'Bloqueado', 1),
  (4, 4, 'Somente à vista', 0);

INSERT INTO orvex_ven.regiao_venda (sequencial_regiao_venda, descricao) VALUES
  (1, 'Campinas e Região'), (2, 'Grande São Paulo'), (3, 'Ribeirão Preto e Franca'),
  (4, 'Sorocaba e Litoral'), (5, 'Centro-Oeste Paulista'), (6, 'Sul de Minas e Triângulo'),
  (7, 'Norte do Paraná'), (8, 'Curitiba e Oeste do Paraná');

INSERT INTO orvex_ven.equipe_venda (id_equipe_venda, descricao) VALUES
  (1, 'Televendas Campinas'), (2, 'Vendas Externas SP/MG'), (3, 'Televendas e Externas PR');

INSERT INTO orvex_ven.secao_comercial (id_secao_comercial, descricao) VALUES
  (1, 'Varejo'), (2, 'Food Service'), (3, 'Atacado'), (4, 'Institucional'), (5, 'Key Account (Redes)');

INSERT INTO orvex_ven.tipo_entidade (id_tipo_entidade, descricao) VALUES
  (1, 'Cliente'), (2, 'Representante'), (3, 'Funcionário'), (4, 'Fornecedor'), (5, 'Transportadora');

-- Outcomes of a contact.
INSERT INTO orvex_crm.tipo_ocorrencia (id_tipo_ocorrencia, descricao, exige_agendamento, dias_agendamento, acao,
                                       ocorrencia_venda, ativo) VALUES
  ( 1, 'Venda realizada',                                   1,  7, 'VE', 1, 1),
  ( 2, 'Sem necessidade de compra no momento',              1,  7, 'RE', 0, 1),
  ( 3, 'Cliente com estoque alto',                          1, 14, 'RE', 0, 1),
  ( 4, 'Comprador ausente - retornar',                      1,  1, 'RE', 0, 1),
  ( 5, 'Preço acima da concorrência',                       1,  7, 'RE', 0, 1),
  ( 6, 'Cliente bloqueado - encaminhado ao financeiro',     0, NULL, 'FI', 0, 1),
  ( 7, 'Telefone não atende',                               1,  1, 'RE', 0, 1),
  ( 8, 'Venda cancelada no fechamento',                     0, NULL, 'CA', 0, 1),
  ( 9, 'Agendamento solicitado pelo cliente',               1,  3, 'AG', 0, 1),
  (10, 'Loja em reforma',                                   1, 30, 'RE', 0, 0);

INSERT INTO orvex_ven.motivo_cancelamento (sequencial_motivo_cancelamento, descricao) VALUES
  (1, 'Cliente desistiu da compra'), (2, 'Pedido digitado em duplicidade'), (3, 'Falta de limite de crédito'),
  (4, 'Prazo de entrega não atendido'), (5, 'Preço não aprovado pelo cliente'), (6, 'Falta de estoque');

INSERT INTO orvex_ven.motivo_devolucao (id_motivo_devolucao, descricao) VALUES
  (1, 'Produto avariado no transporte'), (2, 'Produto com validade vencida ou próxima'),
  (3, 'Pedido em duplicidade'), (4, 'Produto diferente do pedido'), (5, 'Cliente ausente na entrega'),
  (6, 'Temperatura inadequada na entrega');

INSERT INTO orvex_fin.tipo_baixa (id_tipo_baixa, descricao) VALUES
  (1, 'Pagamento em banco (boleto)'), (2, 'Pagamento em dinheiro'), (3, 'Compensação de cheque'),
  (4, 'Pix'), (5, 'Cartão de crédito'), (6, 'Devolução de mercadoria'), (7, 'Renegociação');

INSERT INTO orvex_ven.motivo_autorizacao_pagamento (codigo_resposta, significado) VALUES
  ('00', 'Transação autorizada com sucesso'),
  ('05', 'Não autorizada. Entre em contato com o emissor do cartão'),
  ('51', 'Saldo ou limite insuficiente'),
  ('54', 'Cartão vencido ou data de vencimento incorreta'),
  ('57', 'Transação não permitida para o cartão'),
  ('78', 'Cartão bloqueado pelo portador'),
  ('91', 'Emissor fora do ar - tente mais tarde');

-- Card payments through payment links of the acquirer's checkout service.
-- The address is a local placeholder and the credentials are fake: a real
-- installation stores its own.
INSERT INTO orvex_mat.integracao_api (id_integracao_api, nome, url, usuario, senha, token, validade_token) VALUES
  (1, 'Checkout Cielo - Link de Pagamento (demonstração)', 'http://127.0.0.1:8089/',
   'demo-client-id', 'demo-secret', NULL, NULL);

INSERT INTO orvex_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso, stored_procedure,
                                          frequencia, id_job, ponteiro_integracao, ultima_mensagem, resolve_automatico) VALUES
  (1, 1, 'Token',                                 'api/public/v2/token',    NULL, NULL, NULL, NULL, 0),
  (2, 1, 'CriarLinkPagamento',                    'api/public/v1/products', NULL, NULL, NULL, NULL, 0),
  (3, 1, 'AtualizarLinkPagamento',                'api/public/v1/products', NULL, NULL, NULL, NULL, 0),
  (4, 1, 'ConsultarLinkPagamento',                'api/public/v1/products', NULL, NULL, NULL, NULL, 0),
  (5, 1, 'ExcluirLinkPagamento',                  'api/public/v1/products', NULL, NULL, NULL, NULL, 0),
  (6, 1, 'ConsultarPagamentoIDLink',              'api/public/v1/products', NULL, NULL, NULL, NULL, 0),
  (7, 1, 'ConsultarPagamentoCheckoutOrderNumber', 'api/public/v2/orders',   NULL, NULL, NULL, NULL, 0),
  (8, 1, 'CapturarTransacao',                     'api/public/v2/orders',   NULL, NULL, NULL, NULL, 0),
  (9, 1, 'CancelarTransacao',                     'api/public/v2/orders',   NULL, NULL, NULL, NULL, 0);

-- Charge kinds. TIPO 'CT' is the credit card: kind 5 through a payment link
-- of the checkout integration, kind 6 charged by the driver's card machine.
INSERT INTO orvex_fin.especie_cobranca (id_especie_cobranca, descricao, tipo, id_integracao_api, tipo_integracao_api,
                                        id_auto_texto_integracao, prec_acresc_pre_autorizado, ativa) VALUES
  (1, 'Boleto Bancário',                     'BL', NULL, 0, NULL, NULL, 1),
  (2, 'Pix / Depósito em conta',             'DP', NULL, 0, NULL, NULL, 1),
  (3, 'Cheque pré-datado',                   'CH', NULL, 0, NULL, NULL, 1),
  (4, 'Dinheiro na entrega',                 'DI', NULL, 0, NULL, NULL, 1),
  (5, 'Cartão de Crédito - Link de Pagamento', 'CT', 1,  1, 1,    10.0000, 1),
  (6, 'Cartão de Crédito na entrega (máquina)', 'CT', NULL, 0, NULL, NULL, 1),
  (7, 'Carteira (cobrança interna)',         'CA', NULL, 0, NULL, NULL, 0);

-- Payment conditions and their instalments (days after issue, percent).
INSERT INTO orvex_ven.condicao_pagamento (sequencial_condicao_pagamento, codigo_condicao_pagamento, descricao, ativa) VALUES
  (1, '000', 'À Vista', 1),
  (2, '007', '7 dias', 1),
  (3, '014', '14 dias', 1),
  (4, '021', '21 dias', 1),
  (5, '028', '28 dias', 1),
  (6, '1428', '14/28 dias', 1),
  (7, '2842', '28/42 dias', 1),
  (8, '283542', '28/35/42 dias', 1),
  (9, '306090', '30/60/90 dias', 1),
  (10, '045', '45 dias (descontinuada)', 0);

INSERT INTO orvex_ven.parcela_condicao (sequencial_condicao_pagamento, numero_parcela, dias, percentual)
SELECT c.seq, p.ord, p.dias::numeric, CASE WHEN p.ord = cardinality(c.dias)
                                      THEN 100 - round(100.0 / cardinality(c.dias), 4) * (cardinality(c.dias) - 1)
                                      ELSE round(100.0 / cardinality(c.dias), 4) END
  FROM (VALUES (1, ARRAY[0]), (2, ARRAY[7]), (3, ARRAY[14]), (4, ARRAY[21]), (5, ARRAY[28]),
               (6, ARRAY[14,28]), (7, ARRAY[28,42]), (8, ARRAY[28,35,42]), (9, ARRAY[30,60,90]),
               (10, ARRAY[45])) c(seq, dias),
       LATERAL unnest(c.dias) WITH ORDINALITY p(dias, ord);

-- Conditions offered to each situation (principal first).
INSERT INTO orvex_fin.situacao_cliente_condicao (id_situacao_cliente_condicao, sequencial_situacao_cliente,
                                                 sequencial_condicao_pagamento, codigo_empresa, principal)
SELECT row_number() OVER (ORDER BY s, c), s, c, NULL, CASE WHEN c = p THEN 1 ELSE 0 END
  FROM (VALUES (1, ARRAY[1,2,3,4,5,6,7,8,9], 5), (2, ARRAY[1,2,3], 2), (3, ARRAY[1], 1), (4, ARRAY[1,2], 1)) x(s, cs, p),
       LATERAL unnest(x.cs) c;

-- Order categories.
INSERT INTO orvex_ven.categoria_pedido (sequencial_categoria_pedido, descricao, ativa, categoria_default, permissao_empresa,
                                        tolerancia, bloqueio_por_limite, necessita_aprovacao, sub_operacao,
                                        gerar_nota_remessa, informar_qtde_aux_mov_estoque, utiliza_numeracao_nf_reservada) VALUES
  (1, 'Venda Normal',                     1, 1, 0, 10.0000, 1, 1, NULL,  0, 0, 0),
  (2, 'Venda Food Service',               1, 0, 0,  5.0000, 1, 1, NULL,  0, 0, 0),
  (3, 'Bonificação',                      1, 0, 1,  NULL,   0, 1, NULL,  0, 0, 0),
  (4, 'Venda Rede (distribuição por loja)', 1, 0, 0, 15.0000, 1, 1, NULL, 0, 0, 0),
  (5, 'Venda para entrega por conta e ordem', 1, 0, 0, NULL, 1, 1, NULL, 1, 0, 0),
  (6, 'Exportação',                       0, 0, 1,  NULL,   0, 1, 'EXP', 0, 1, 1);

INSERT INTO orvex_ven.categoria_pedido_empresa (sequencial_categoria_pedido, codigo_empresa) VALUES
  (3, 1), (6, 1);

INSERT INTO orvex_ven.item_grupo_icms (id_item_grupo_icms, sequencial_categoria_pedido, destino, aliquota_icms, desconto_suframa)
SELECT row_number() OVER (ORDER BY c, d), c, d, CASE d WHEN 1 THEN 12.0000 ELSE 7.0000 END,
       CASE d WHEN 2 THEN 7.0000 ELSE 0 END
  FROM generate_series(1, 6) c, generate_series(1, 2) d;

-- Sales parameters: company 1 cuts orders automatically and names clients by
-- their fantasy name; company 2 by the corporate name.
INSERT INTO orvex_ven.parametros (codigo_empresa, tipo_nome_cliente, filtro_digitacao_pedido, filtro_categoria_pedido,
                                  ativar_controle_anali_credito, habilita_criterio_faturamento, consulta_sintegra,
                                  consulta_sintegra_marchant, utiliza_frete_pedido, corte_automatico_pedido,
                                  almoxarifado_padrao, layout_exportacao_dados, busca_especie_cobranca_venda,
                                  id_especie_cobranca_padrao, tabela_preco_descentralizada, item_pedido_abaixo_tabela,
                                  dias_maximo_entrega, utiliza_estoque_reservado) VALUES
  (1, 'F', NULL, 2, 1, 0, 1, 0, 1, 1, 1, 1, 0, 1, 1, 0, 15, 1),
  (2, 'R', NULL, 0, 1, 0, 1, 0, 0, 0, 3, 1, 0, 1, 1, 0, 20, 0);
