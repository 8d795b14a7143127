-- Products (about 3,000 × scale) in twelve lines, sold by the package or by
-- the kilogram, with their materials and stock; price tables of every kind
-- (adjusted per condition, priced per condition, volume bands, order mix),
-- promotions, FIFO campaigns, commercial agreements and the daily
-- availability of products made to order.

INSERT INTO orvex_ven.linha (sequencial_linha, descricao) VALUES
  ( 1, 'Mercearia Seca'), ( 2, 'Bebidas'), ( 3, 'Laticínios'), ( 4, 'Frios e Embutidos'),
  ( 5, 'Carnes e Aves Congeladas'), ( 6, 'Higiene Pessoal'), ( 7, 'Limpeza Doméstica'),
  ( 8, 'Limpeza Profissional'), ( 9, 'Descartáveis e Embalagens'), (10, 'Biscoitos e Doces'),
  (11, 'Padaria e Confeitaria'), (12, 'Congelados e Pratos Prontos');

-- Kinds of product. KIND 'U' sold by the package; 'K' sold by the kilogram;
-- 'P' a piece sold by unit and billed by its weight. PESO is the net
-- kilograms (or litres) of the package, PRECO_KG the list price per kilogram.
CREATE TABLE orvex_demo.tipo_produto (
  n        integer PRIMARY KEY,
  linha    integer      NOT NULL,
  nome     varchar(60)  NOT NULL,
  kind     varchar(1)   NOT NULL,
  un1 varchar(3), emb1 varchar(30), peso1 numeric,
  un2 varchar(3), emb2 varchar(30), peso2 numeric,
  preco_kg numeric      NOT NULL
);
INSERT INTO orvex_demo.tipo_produto (n, linha, nome, kind, un1, emb1, peso1, un2, emb2, peso2, preco_kg)
SELECT ord, linha, nome, kind, un1, emb1, peso1, un2, emb2, peso2, preco_kg FROM (VALUES
  ( 1, 1, 'Arroz Branco Tipo 1',            'U', 'FD', 'Fardo 6x5kg', 30, 'FD', 'Fardo 10x1kg', 10, 5.20),
  ( 2, 1, 'Arroz Parboilizado Tipo 1',      'U', 'FD', 'Fardo 6x5kg', 30, 'FD', 'Fardo 10x1kg', 10, 5.40),
  ( 3, 1, 'Feijão Carioca Tipo 1',          'U', 'FD', 'Fardo 10x1kg', 10, 'SC', 'Saco 30kg', 30, 7.90),
  ( 4, 1, 'Feijão Preto Tipo 1',            'U', 'FD', 'Fardo 10x1kg', 10, 'FD', 'Fardo 20x500g', 10, 8.40),
  ( 5, 1, 'Açúcar Cristal',                 'U', 'FD', 'Fardo 10x1kg', 10, 'FD', 'Fardo 6x5kg', 30, 4.10),
  ( 6, 1, 'Açúcar Refinado',                'U', 'FD', 'Fardo 10x1kg', 10, 'FD', 'Fardo 5x2kg', 10, 4.60),
  ( 7, 1, 'Óleo de Soja',                   'U', 'CX', 'Caixa 20x900ml', 18, 'GL', 'Galão 18L', 18, 7.30),
  ( 8, 1, 'Farinha de Trigo Especial',      'U', 'FD', 'Fardo 10x1kg', 10, 'SC', 'Saco 25kg', 25, 4.30),
  ( 9, 1, 'Macarrão Espaguete com Ovos',    'U', 'FD', 'Fardo 20x500g', 10, 'FD', 'Fardo 10x1kg', 10, 7.10),
  (10, 1, 'Macarrão Parafuso com Ovos',     'U', 'FD', 'Fardo 20x500g', 10, 'CX', 'Caixa 12x500g', 6, 7.30),
  (11, 1, 'Café Torrado e Moído',           'U', 'CX', 'Caixa 20x500g', 10, 'CX', 'Caixa 10x250g', 2.5, 36.00),
  (12, 1, 'Sal Refinado Iodado',            'U', 'FD', 'Fardo 10x1kg', 10, 'SC', 'Saco 25kg', 25, 1.90),
  (13, 1, 'Fubá Mimoso',                    'U', 'FD', 'Fardo 10x1kg', 10, 'FD', 'Fardo 20x500g', 10, 4.20),
  (14, 1, 'Molho de Tomate Tradicional',    'U', 'CX', 'Caixa 24x340g', 8.16, 'CX', 'Caixa 12x2kg', 24, 9.20),
  (15, 1, 'Extrato de Tomate',              'U', 'CX', 'Caixa 24x350g', 8.4, 'CX', 'Caixa 6x1,7kg', 10.2, 11.50),
  (16, 1, 'Milho Verde em Conserva',        'U', 'CX', 'Caixa 24x170g', 4.08, 'CX', 'Caixa 6x2kg', 12, 14.00),
  (17, 1, 'Azeite de Oliva Extra Virgem',   'U', 'CX', 'Caixa 12x500ml', 6, 'CX', 'Caixa 6x250ml', 1.5, 58.00),
  (18, 1, 'Vinagre de Álcool',              'U', 'CX', 'Caixa 12x750ml', 9, 'GL', 'Galão 5L', 5, 3.60),
  (19, 1, 'Maionese Tradicional',           'U', 'CX', 'Caixa 12x500g', 6, 'BD', 'Balde 3kg', 3, 16.80),
  (20, 2, 'Refrigerante Cola',              'U', 'FD', 'Fardo 6x2L', 12, 'FD', 'Fardo 12x350ml', 4.2, 4.90),
  (21, 2, 'Refrigerante Guaraná',           'U', 'FD', 'Fardo 6x2L', 12, 'FD', 'Fardo 12x350ml', 4.2, 4.60),
  (22, 2, 'Suco de Uva Integral',           'U', 'CX', 'Caixa 12x1L', 12, 'CX', 'Caixa 6x1,5L', 9, 14.50),
  (23, 2, 'Água Mineral sem Gás',           'U', 'FD', 'Fardo 12x500ml', 6, 'FD', 'Fardo 6x1,5L', 9, 1.70),
  (24, 2, 'Chá Mate Gelado',                'U', 'FD', 'Fardo 6x1,5L', 9, 'FD', 'Fardo 12x450ml', 5.4, 5.20),
  (25, 2, 'Néctar de Pêssego',              'U', 'CX', 'Caixa 12x1L', 12, 'CX', 'Caixa 27x200ml', 5.4, 7.80),
  (26, 2, 'Bebida Láctea Chocolate',        'U', 'CX', 'Caixa 27x200ml', 5.4, 'CX', 'Caixa 12x1L', 12, 8.90),
  (27, 3, 'Leite UHT Integral',             'U', 'CX', 'Caixa 12x1L', 12, 'CX', 'Caixa 12x1L Tampa Rosca', 12, 4.90),
  (28, 3, 'Leite UHT Desnatado',            'U', 'CX', 'Caixa 12x1L', 12, 'CX', 'Caixa 12x1L Tampa Rosca', 12, 5.10),
  (29, 3, 'Creme de Leite',                 'U', 'CX', 'Caixa 27x200g', 5.4, 'CX', 'Caixa 12x1kg', 12, 15.40),
  (30, 3, 'Leite Condensado',               'U', 'CX', 'Caixa 27x395g', 10.67, 'BD', 'Balde 5kg', 5, 17.20),
  (31, 3, 'Manteiga com Sal',               'U', 'CX', 'Caixa 20x200g', 4, 'CX', 'Caixa 10x500g', 5, 48.00),
  (32, 3, 'Requeijão Cremoso',              'U', 'CX', 'Caixa 24x200g', 4.8, 'BD', 'Bisnaga 1,5kg', 1.5, 32.00),
  (33, 3, 'Iogurte Natural Integral',       'U', 'CX', 'Caixa 24x170g', 4.08, 'BD', 'Balde 1kg', 1, 14.00),
  (34, 3, 'Queijo Muçarela',                'P', 'PC', 'Peça aprox. 4kg', 4, 'PC', 'Peça aprox. 2kg', 2, 36.90),
  (35, 3, 'Queijo Prato',                   'P', 'PC', 'Peça aprox. 3kg', 3, 'PC', 'Peça aprox. 1,5kg', 1.5, 39.90),
  (36, 3, 'Queijo Parmesão Ralado',         'U', 'CX', 'Caixa 20x50g', 1, 'PT', 'Pacote 1kg', 1, 79.00),
  (37, 4, 'Presunto Cozido',                'P', 'PC', 'Peça aprox. 3,5kg', 3.5, 'PC', 'Peça aprox. 2kg', 2, 27.90),
  (38, 4, 'Mortadela Tradicional',          'P', 'PC', 'Peça aprox. 5kg', 5, 'PC', 'Peça aprox. 1,5kg', 1.5, 16.90),
  (39, 4, 'Salame Tipo Italiano',           'P', 'PC', 'Peça aprox. 1kg', 1, 'PC', 'Peça aprox. 500g', 0.5, 64.00),
  (40, 4, 'Linguiça Calabresa Defumada',    'K', 'KG', 'kg', 1, 'KG', 'kg (pacote 2,5kg)', 1, 22.90),
  (41, 4, 'Salsicha Hot Dog',               'K', 'KG', 'kg', 1, 'KG', 'kg (pacote 3kg)', 1, 13.50),
  (42, 4, 'Peito de Peru Defumado',         'P', 'PC', 'Peça aprox. 2,5kg', 2.5, 'PC', 'Peça aprox. 1,2kg', 1.2, 54.00),
  (43, 4, 'Bacon em Manta',                 'K', 'KG', 'kg', 1, 'KG', 'kg (peça)', 1, 29.90),
  (44, 5, 'Peito de Frango Congelado',      'K', 'KG', 'kg', 1, 'CX', 'Caixa 18kg', 18, 15.90),
  (45, 5, 'Coxa e Sobrecoxa de Frango',     'K', 'KG', 'kg', 1, 'CX', 'Caixa 18kg', 18, 11.40),
  (46, 5, 'Filé de Tilápia Congelado',      'U', 'CX', 'Caixa 10x1kg', 10, 'CX', 'Caixa 5x800g', 4, 46.00),
  (47, 5, 'Carne Moída Bovina Congelada',   'U', 'CX', 'Caixa 20x500g', 10, 'CX', 'Caixa 10x1kg', 10, 31.00),
  (48, 5, 'Costela Bovina Congelada',       'K', 'KG', 'kg', 1, 'KG', 'kg (peça)', 1, 26.50),
  (49, 5, 'Linguiça Toscana',               'K', 'KG', 'kg', 1, 'CX', 'Caixa 10x1kg', 10, 19.90),
  (50, 5, 'Hambúrguer Bovino',              'U', 'CX', 'Caixa 36x56g', 2.02, 'CX', 'Caixa 56x120g', 6.72, 38.00),
  (51, 6, 'Sabonete em Barra',              'U', 'CX', 'Caixa 72x85g', 6.12, 'DP', 'Display 12x85g', 1.02, 22.00),
  (52, 6, 'Creme Dental',                   'U', 'CX', 'Caixa 72x90g', 6.48, 'DP', 'Display 12x90g', 1.08, 38.00),
  (53, 6, 'Papel Higiênico Folha Dupla',    'U', 'FD', 'Fardo 16x4 rolos 30m', 4.8, 'FD', 'Fardo 8x12 rolos 30m', 7.2, 21.00),
  (54, 6, 'Shampoo',                        'U', 'CX', 'Caixa 12x350ml', 4.2, 'CX', 'Caixa 24x200ml', 4.8, 42.00),
  (55, 6, 'Desodorante Aerosol',            'U', 'CX', 'Caixa 12x150ml', 1.8, 'DP', 'Display 6x150ml', 0.9, 95.00),
  (56, 6, 'Fralda Descartável Infantil',    'U', 'FD', 'Fardo 4 pacotes G', 4, 'FD', 'Fardo 4 pacotes M', 3.6, 48.00),
  (57, 7, 'Detergente Líquido Neutro',      'U', 'CX', 'Caixa 24x500ml', 12, 'GL', 'Galão 5L', 5, 3.30),
  (58, 7, 'Água Sanitária',                 'U', 'CX', 'Caixa 12x1L', 12, 'CX', 'Caixa 6x2L', 12, 2.40),
  (59, 7, 'Sabão em Pó',                    'U', 'CX', 'Caixa 20x800g', 16, 'CX', 'Caixa 10x1,6kg', 16, 9.80),
  (60, 7, 'Amaciante de Roupas',            'U', 'CX', 'Caixa 12x2L', 24, 'GL', 'Galão 5L', 5, 4.20),
  (61, 7, 'Desinfetante Lavanda',           'U', 'CX', 'Caixa 12x2L', 24, 'CX', 'Caixa 24x500ml', 12, 3.70),
  (62, 7, 'Limpador Multiuso',              'U', 'CX', 'Caixa 24x500ml', 12, 'GL', 'Galão 5L', 5, 6.90),
  (63, 7, 'Esponja Dupla Face',             'U', 'CX', 'Caixa 60 unidades', 0.6, 'PT', 'Pacote 10 unidades', 0.1, 55.00),
  (64, 7, 'Sabão em Barra Glicerinado',     'U', 'CX', 'Caixa 50x200g', 10, 'FD', 'Fardo 10x5x200g', 10, 8.40),
  (65, 7, 'Lustra Móveis',                  'U', 'CX', 'Caixa 24x200ml', 4.8, 'CX', 'Caixa 12x500ml', 6, 19.00),
  (66, 8, 'Detergente Desengordurante Concentrado', 'U', 'GL', 'Galão 5L', 5, 'BD', 'Bombona 20L', 20, 7.40),
  (67, 8, 'Desinfetante Hospitalar',        'U', 'GL', 'Galão 5L', 5, 'BD', 'Bombona 20L', 20, 8.90),
  (68, 8, 'Limpador Pisos Pesado',          'U', 'GL', 'Galão 5L', 5, 'BD', 'Bombona 20L', 20, 6.30),
  (69, 8, 'Álcool Gel 70%',                 'U', 'GL', 'Galão 5L', 5, 'CX', 'Caixa 12x500ml', 6, 9.60),
  (70, 8, 'Saco de Lixo 100L Reforçado',    'U', 'FD', 'Fardo 100 unidades', 5, 'FD', 'Fardo 50 unidades', 2.5, 13.00),
  (71, 8, 'Papel Toalha Interfolha',        'U', 'FD', 'Fardo 1000 folhas', 2.5, 'CX', 'Caixa 4800 folhas', 12, 15.00),
  (72, 8, 'Luva Nitrílica',                 'U', 'CX', 'Caixa 100 unidades', 0.4, 'CX', 'Caixa 10x100 unidades', 4, 120.00),
  (73, 9, 'Copo Descartável 200ml',         'U', 'CX', 'Caixa 2500 unidades', 5, 'PT', 'Pacote 100 unidades', 0.2, 22.00),
  (74, 9, 'Prato Descartável Raso',         'U', 'CX', 'Caixa 500 unidades', 4, 'PT', 'Pacote 10 unidades', 0.08, 26.00),
  (75, 9, 'Guardanapo de Papel',            'U', 'FD', 'Fardo 24x50 folhas', 1.5, 'CX', 'Caixa 2400 folhas', 3, 19.00),
  (76, 9, 'Filme PVC Transparente',         'U', 'PC', 'Rolo 28cm x 300m', 1.7, 'PC', 'Rolo 38cm x 1000m', 5.2, 24.00),
  (77, 9, 'Embalagem Marmitex Alumínio',    'U', 'CX', 'Caixa 100 unidades', 1.3, 'CX', 'Caixa 500 unidades', 6.5, 48.00),
  (78, 9, 'Saco Plástico para Pão',         'U', 'PT', 'Pacote 1000 unidades', 1.2, 'PT', 'Pacote 500 unidades', 0.6, 30.00),
  (79, 10, 'Biscoito Cream Cracker',        'U', 'CX', 'Caixa 20x400g', 8, 'CX', 'Caixa 40x200g', 8, 11.50),
  (80, 10, 'Biscoito Recheado Chocolate',   'U', 'CX', 'Caixa 48x130g', 6.24, 'CX', 'Caixa 24x130g', 3.12, 17.00),
  (81, 10, 'Biscoito Maisena',              'U', 'CX', 'Caixa 20x400g', 8, 'CX', 'Caixa 40x200g', 8, 10.80),
  (82, 10, 'Chocolate ao Leite em Barra',   'U', 'CX', 'Caixa 14x90g', 1.26, 'CX', 'Caixa 10x1kg', 10, 58.00),
  (83, 10, 'Goiabada Cascão',               'U', 'CX', 'Caixa 24x300g', 7.2, 'CX', 'Caixa 6x1,2kg', 7.2, 14.00),
  (84, 10, 'Doce de Leite Pastoso',         'U', 'CX', 'Caixa 24x400g', 9.6, 'BD', 'Balde 4,8kg', 4.8, 19.00),
  (85, 10, 'Bala de Goma Sortida',          'U', 'CX', 'Caixa 12x500g', 6, 'DP', 'Display 24x25g', 0.6, 26.00),
  (86, 11, 'Fermento Biológico Seco',       'U', 'CX', 'Caixa 20x500g', 10, 'CX', 'Caixa 50x10g', 0.5, 38.00),
  (87, 11, 'Mistura para Pão Francês',      'U', 'SC', 'Saco 25kg', 25, 'FD', 'Fardo 5x5kg', 25, 5.10),
  (88, 11, 'Margarina para Panificação',    'U', 'CX', 'Caixa 4x3kg', 12, 'BD', 'Balde 15kg', 15, 14.50),
  (89, 11, 'Chocolate Granulado',           'U', 'CX', 'Caixa 12x1kg', 12, 'PT', 'Pacote 500g', 0.5, 21.00),
  (90, 11, 'Pão Francês Congelado',         'K', 'KG', 'kg', 1, 'CX', 'Caixa 10kg', 10, 12.90),
  (91, 11, 'Massa de Pastel Fresca',        'K', 'KG', 'kg', 1, 'CX', 'Caixa 5x1kg', 5, 15.80),
  (92, 12, 'Pão de Queijo Congelado',       'U', 'PT', 'Pacote 2kg', 2, 'CX', 'Caixa 5x1kg', 5, 22.00),
  (93, 12, 'Batata Pré-Frita Congelada',    'U', 'CX', 'Caixa 6x2,5kg', 15, 'PT', 'Pacote 2,5kg', 2.5, 14.90),
  (94, 12, 'Lasanha Bolonhesa Congelada',   'U', 'CX', 'Caixa 12x600g', 7.2, 'CX', 'Caixa 4x2,5kg', 10, 24.00),
  (95, 12, 'Pizza Muçarela Congelada',      'U', 'CX', 'Caixa 10x460g', 4.6, 'CX', 'Caixa 20x460g', 9.2, 26.00),
  (96, 12, 'Polpa de Fruta Congelada',      'U', 'CX', 'Caixa 40x100g', 4, 'CX', 'Caixa 10x1kg', 10, 13.00),
  (97, 12, 'Sorvete Napolitano',            'U', 'CX', 'Caixa 6x2L', 6.6, 'BD', 'Balde 10L', 5.5, 19.00)
) t(ord, linha, nome, kind, un1, emb1, peso1, un2, emb2, peso2, preco_kg);

-- The catalogue: type, package, brand and variant cycle with the index, so
-- that every index gives a different product until the lists run out.
CREATE TABLE orvex_demo.produto_demo AS
WITH nt AS (SELECT count(*)::int AS t FROM orvex_demo.tipo_produto),
g AS (
  SELECT i, i % nt.t + 1 AS tipo, (i / nt.t) % 2 AS emb, (i / (2 * nt.t)) % 12 AS marca, i / (24 * nt.t) AS variante
    FROM nt, generate_series(0, 3000 * orvex_demo.escala() - 1) i)
SELECT g.i + 1 AS seq, g.i, t.n AS tipo, t.linha, t.kind,
       CASE WHEN g.emb = 0 THEN t.un1 ELSE t.un2 END AS un,
       CASE WHEN g.emb = 0 THEN t.emb1 ELSE t.emb2 END AS emb,
       CASE WHEN g.emb = 0 THEN t.peso1 ELSE t.peso2 END AS peso,
       left(t.nome || ' ' ||
            (CASE WHEN t.linha BETWEEN 6 AND 9
                  THEN ARRAY['Limpamax','Brilho Lar','Casa Fresca','Alvura','Pró-Clean','Hidrolar','Max Limp',
                             'Cristal','Higimax','Flor do Campo','Perfumar','Lavitta']
                  ELSE ARRAY['Bom Grão','Vale Verde','Três Serras','Boa Safra','Campo Belo','Estrela do Sul',
                             'Santa Clara','Primor','Nossa Mesa','Serra Azul','Dona Nena','Ouro Fino'] END)[g.marca + 1] ||
            CASE WHEN g.variante = 0 THEN ''
                 ELSE ' ' || (ARRAY['Tradicional','Premium','Econômico','Seleção Especial','Linha Profissional',
                                    'Safra Nova','Linha Ouro','Qualidade Extra','Linha Prata','Clássico',
                                    'Sabor Caseiro','Família'])[(g.variante - 1) % 12 + 1] END ||
            CASE WHEN t.kind = 'K' AND g.emb = 0 THEN ' kg' ELSE ' ' || CASE WHEN g.emb = 0 THEN t.emb1 ELSE t.emb2 END END,
            120) AS descricao,
       -- list price: the package's kilograms at the type's price, by brand and variant
       round(CASE WHEN t.kind = 'U' THEN CASE WHEN g.emb = 0 THEN t.peso1 ELSE t.peso2 END ELSE 1 END
             * t.preco_kg * (0.85 + 0.40 * orvex_demo.frac('marca', t.n * 100 + g.marca))
             * (1 + 0.03 * (g.variante % 5)), 2) AS preco
  FROM g JOIN orvex_demo.tipo_produto t ON t.n = g.tipo;
ALTER TABLE orvex_demo.produto_demo ADD PRIMARY KEY (seq);
ANALYZE orvex_demo.produto_demo;

INSERT INTO orvex_mat.material (codigo_material, descricao, codigo_unidade_medida)
SELECT 500000 + p.seq, left(p.descricao, 120), CASE WHEN p.kind = 'U' THEN p.un ELSE 'KG' END
  FROM orvex_demo.produto_demo p ORDER BY p.seq;

INSERT INTO orvex_ven.produto (sequencial_produto, codigo_produto, descricao, sequencial_linha, codigo_material,
                               codigo_unidade_medida, codigo_unidade_peso, peso_liquido, quantidade_embalagem,
                               peso_minimo_expedicao, preco_custo, embalagem, forma_expedicao_padrao, producao_dia, ativo)
SELECT p.seq, (10000 + p.seq)::text, p.descricao, p.linha, 500000 + p.seq,
       CASE p.kind WHEN 'K' THEN 'KG' ELSE p.un END,
       CASE WHEN p.kind IN ('K', 'P') THEN 'KG' END,
       p.peso,
       COALESCE(substring(p.emb FROM '^[A-Za-zç]+ ([0-9]+)x')::numeric, 1),
       CASE WHEN p.kind = 'P' THEN round(p.peso * 0.85, 3) END,
       round(p.preco * (0.68 + 0.08 * orvex_demo.frac('custo', p.seq)), 4),
       CASE WHEN p.kind IN ('K', 'P') THEN 'L' ELSE 'F' END,
       CASE WHEN p.tipo IN (90, 91) THEN 'L' ELSE 'N' END,
       CASE WHEN p.tipo IN (90, 91) THEN 1 ELSE 0 END,
       CASE WHEN orvex_demo.rnd('inativo', p.seq, 60) = 0 THEN 0 ELSE 1 END
  FROM orvex_demo.produto_demo p ORDER BY p.seq;

-- Materials blocked by quality (a recall), some released again.
INSERT INTO orvex_mat.historico_bloqueio_material (id_historico_bloqueio_material, codigo_material, data, tipo, motivo, usuario)
SELECT row_number() OVER (ORDER BY m, k), m, orvex_demo.hoje() - make_interval(days => d, hours => -9 - k), tp, mot, 'QUALIDADE'
  FROM (SELECT 500000 + p.seq AS m, orvex_demo.rnd('bloqmat', p.seq, 90) AS r FROM orvex_demo.produto_demo p) x,
       LATERAL (VALUES (1, 'B', 40 - x.r % 30, 'Lote em análise pela qualidade'),
                       (2, 'D', 30 - x.r % 30, 'Lote liberado após análise')) v(k, tp, d, mot)
 WHERE x.r < 2 AND (v.k = 1 OR x.r = 0);

-- Stock of company 1 (dry or cold warehouse) and of company 2.
INSERT INTO orvex_mat.saldo_estoque (codigo_empresa, codigo_almoxarifado, sequencial_produto, codigo_material, quantidade,
                                     peso, quantidade_reservada, peso_reservado, peso_medio, data_atualizacao)
SELECT s.empresa, s.almox, p.seq, 500000 + p.seq, s.q, round(s.q * p.peso * s.f, 3),
       s.res, round(s.res * p.peso * s.f, 3),
       CASE WHEN p.kind = 'P' THEN round(p.peso * s.f, 4) ELSE p.peso END,
       orvex_demo.hoje() - make_interval(hours => 2 + orvex_demo.rnd('atu', p.seq, 40))
  FROM orvex_demo.produto_demo p,
       LATERAL (SELECT e.empresa, e.almox,
                       CASE WHEN orvex_demo.rnd('zero' || e.empresa, p.seq, 20) = 0 THEN 0
                            WHEN p.kind = 'K' THEN 40 + orvex_demo.rnd('q' || e.empresa, p.seq, 900)
                            ELSE 5 + orvex_demo.rnd('q' || e.empresa, p.seq, 400) END::numeric AS q,
                       0.96 + 0.08 * orvex_demo.frac('pm', p.seq) AS f,
                       CASE WHEN orvex_demo.rnd('res' || e.empresa, p.seq, 4) = 0
                            THEN orvex_demo.rnd('resq', p.seq, 20) ELSE 0 END::numeric AS res
                  FROM (VALUES (1, CASE WHEN p.linha IN (3, 4, 5, 12) OR p.tipo IN (90, 91) THEN 2 ELSE 1 END),
                               (2, 3)) e(empresa, almox)
                 WHERE e.empresa = 1 OR orvex_demo.rnd('pr', p.seq, 5) < 3) s
 WHERE s.res <= s.q;

-- Price tables.
INSERT INTO orvex_ven.tabela_preco (sequencial_tabela_preco, numero_tabela, descricao, codigo_empresa, tipo_preco,
                                    tipo_qtde_negociada, variacao_unidade_vendida, quantidade_minima, codigo_indice,
                                    sequencial_tabela_preco_base, data_vigencia_inicial, data_vigencia_final, cancelado)
SELECT seq, num, descr, emp, tp, tq, var, qmin, 1, base,
       orvex_demo.hoje() - make_interval(days => ini), orvex_demo.hoje() + make_interval(days => fim), canc
  FROM (VALUES
    (1, 1, 'Tabela Padrão Televendas SP',            1, 'CA', 'I',  0, NULL, NULL, 400, 365, 0),
    (2, 2, 'Tabela Atacado - Preço por Condição',    1, 'CO', 'I',  0, NULL, NULL, 300, 365, 0),
    (3, 3, 'Tabela Food Service - Faixas de Volume', 1, 'UN', 'I',  1, NULL,    1, 200, 365, 0),
    (4, 4, 'Tabela Redes - Mix de Produtos',         1, 'UN', 'P',  1,  200,    1, 150, 365, 0),
    (5, 5, 'Tabela Padrão Paraná',                   2, 'CA', 'I',  0, NULL, NULL, 400, 365, 0),
    (6, 6, 'Tabela Promocional de Natal (encerrada)', 1, 'UN', 'I', 0, NULL,    1, 500, -120, 1),
    (7, 7, 'Tabela Especial Institucional',          1, 'UN', 'I',  0, NULL,    1, 250, 365, 0)
  ) t(seq, num, descr, emp, tp, tq, var, qmin, base, ini, fim, canc);

-- Status history: table 7 is blocked for a cost review; table 3 was blocked
-- for a few days and released.
INSERT INTO orvex_ven.ocorrencia_tabela_preco (id_ocorrencia_tabela_preco, sequencial_tabela_preco, data, situacao, motivo, usuario)
SELECT row_number() OVER (ORDER BY t, d DESC), t, orvex_demo.hoje() - make_interval(days => d, hours => -10), s, m, u
  FROM (VALUES (1, 400, 'L', 'Tabela liberada para venda', 'COMERCIAL'),
               (2, 300, 'L', 'Tabela liberada para venda', 'COMERCIAL'),
               (3, 200, 'L', 'Tabela liberada para venda', 'COMERCIAL'),
               (3,  60, 'B', 'Revisão das faixas de volume', 'COMERCIAL'),
               (3,  55, 'L', 'Faixas revisadas', 'COMERCIAL'),
               (5, 400, 'L', 'Tabela liberada para venda', 'COMERCIAL'),
               (7, 250, 'L', 'Tabela liberada para venda', 'COMERCIAL'),
               (7,  20, 'B', 'Revisão de custos do contrato institucional', 'COMERCIAL')) o(t, d, s, m, u);

-- Adjustment of the 'CA' tables per payment condition (percent), with one
-- rule of its own for frozen meat on the longest condition.
INSERT INTO orvex_ven.tabela_preco_condicao (id_tabela_preco_condicao, sequencial_tabela_preco, sequencial_condicao_pagamento,
                                             sequencial_linha, tipo_regra, acrescimo, precisao)
SELECT row_number() OVER (ORDER BY t, c, l NULLS FIRST), t, c, l, 'P', a, 4
  FROM (SELECT t, c, NULL::int AS l, a
          FROM (VALUES (1), (5)) tt(t),
               (VALUES (1, -3.0), (2, -1.5), (3, 0.0), (4, 1.0), (5, 1.5), (6, 2.0), (7, 3.0), (8, 3.5), (9, 5.0)) cc(c, a)
        UNION ALL SELECT 1, 9, 5, 6.5
        UNION ALL SELECT 5, 9, 5, 7.0) x;

-- Prices per table and product.
INSERT INTO orvex_ven.item_preco (sequencial_item_preco, sequencial_tabela_preco, sequencial_produto, sequencial_condicao_pagamento,
                                  preco, preco_minimo, preco_maximo, desconto_concedido, peso_minimo_negociado,
                                  faixa1, faixa2, faixa3, faixa4, faixa5, faixa6,
                                  vlr_desconto_faixa, vlr_desconto_faixa2, vlr_desconto_faixa3,
                                  vlr_desconto_faixa4, vlr_desconto_faixa5, vlr_desconto_faixa6, venda_liberada)
SELECT row_number() OVER (ORDER BY x.t, x.seq, x.c NULLS FIRST), x.t, x.seq, x.c,
       x.pr, round(x.pr * 0.93, 4), round(x.pr * 1.15, 4),
       (orvex_demo.rnd('dc', x.seq, 6))::numeric,
       CASE WHEN x.kind <> 'U' AND x.t = 3 THEN 10 END,
       x.f1, x.f2, x.f3, x.f4, x.f5, x.f6,
       CASE WHEN x.f1 IS NOT NULL THEN 0 END,
       CASE WHEN x.f1 IS NOT NULL THEN -round(x.pr * 0.010, 4) END,
       CASE WHEN x.f1 IS NOT NULL THEN -round(x.pr * 0.020, 4) END,
       CASE WHEN x.f1 IS NOT NULL THEN -round(x.pr * 0.035, 4) END,
       CASE WHEN x.f1 IS NOT NULL THEN -round(x.pr * 0.050, 4) END,
       CASE WHEN x.f1 IS NOT NULL THEN -round(x.pr * 0.060, 4) END,
       CASE WHEN orvex_demo.rnd('lib' || x.t, x.seq, 100) = 0 THEN 0 ELSE 1 END
  FROM (
    -- 1: every product; 5 (Paraná): every product a little dearer
    SELECT t.t, p.seq, p.kind, NULL::int AS c, round(p.preco * t.f, 4) AS pr,
           NULL::numeric AS f1, NULL::numeric AS f2, NULL::numeric AS f3, NULL::numeric AS f4, NULL::numeric AS f5, NULL::numeric AS f6
      FROM orvex_demo.produto_demo p, (VALUES (1, 1.00), (5, 1.04)) t(t, f)
    UNION ALL
    -- 2: wholesale lines, one price per condition
    SELECT 2, p.seq, p.kind, c.c, round(p.preco * c.f * 0.97, 4), NULL, NULL, NULL, NULL, NULL, NULL
      FROM orvex_demo.produto_demo p, (VALUES (1, 0.97), (5, 1.00), (9, 1.04)) c(c, f)
     WHERE p.linha IN (1, 2, 7, 10)
    UNION ALL
    -- 3: food service, volume bands
    SELECT 3, p.seq, p.kind, NULL, round(p.preco * 1.02, 4), 5, 10, 20, 50, 100, 99999
      FROM orvex_demo.produto_demo p
     WHERE p.linha IN (1, 3, 4, 5, 8, 9, 11, 12)
    UNION ALL
    -- 4: store networks, order mix
    SELECT 4, p.seq, p.kind, NULL, round(p.preco * 0.96, 4), NULL, NULL, NULL, NULL, NULL, NULL
      FROM orvex_demo.produto_demo p
     WHERE p.linha IN (1, 2, 3, 4, 5, 7, 10)
    UNION ALL
    -- 6: a past Christmas table
    SELECT 6, p.seq, p.kind, NULL, round(p.preco * 0.92, 4), NULL, NULL, NULL, NULL, NULL, NULL
      FROM orvex_demo.produto_demo p
     WHERE p.linha IN (1, 10) AND orvex_demo.rnd('natal', p.seq, 4) = 0
    UNION ALL
    -- 7: institutional cleaning contract
    SELECT 7, p.seq, p.kind, NULL, round(p.preco * 0.94, 4), NULL, NULL, NULL, NULL, NULL, NULL
      FROM orvex_demo.produto_demo p
     WHERE p.linha IN (7, 8, 9)
  ) x;

-- Tables and lines of each agent.
INSERT INTO orvex_ven.tabela_preco_representante (sequencial_tabela_preco, codigo_representante)
SELECT t, r FROM (VALUES (1,1),(2,1),(3,1),(4,1),(6,1),(7,1),
                         (1,2),(2,2),(3,2),(4,2),(7,2),
                         (1,3),(3,3),(4,3),(5,3),
                         (1,4),(2,4),(3,4),
                         (5,5),(3,5),
                         (1,6)) x(t, r);

INSERT INTO orvex_ven.linha_representante (sequencial_linha, codigo_representante)
SELECT l, r FROM generate_series(1, 12) l, generate_series(1, 6) r
 WHERE r IN (1, 2, 3, 5) OR (r = 4 AND l NOT IN (8, 9, 12)) OR (r = 6 AND l <= 5);

-- FIFO campaigns: older stock sold first at special prices.
INSERT INTO orvex_ven.faixa_fifo (id_faixa_fifo, descricao) VALUES
  (1, 'Validade até 30 dias'), (2, 'Validade de 31 a 60 dias'), (3, 'Excesso de estoque');

INSERT INTO orvex_ven.campanha_fifo (id_campanha_fifo, descricao, codigo_empresa, id_faixa_fifo, data_vigencia_inicial, data_vigencia_final)
SELECT id, d, e, f, orvex_demo.hoje() - make_interval(days => i), orvex_demo.hoje() + make_interval(days => fim, hours => 23, mins => 59)
  FROM (VALUES (1, 'Giro FIFO Laticínios - validade próxima', 1, 1,  5,   9),
               (2, 'Queima de Estoque - Limpeza',             1, 3,  2,  12),
               (3, 'FIFO Frios e Embutidos',                  1, 2,  1,  20),
               (4, 'FIFO Frios Paraná',                       2, 2,  3,  15),
               (5, 'Campanha FIFO de Páscoa (encerrada)',     1, 1, 80, -50)) c(id, d, e, f, i, fim);

INSERT INTO orvex_ven.campanha_fifo_tabela_preco (id_campanha_fifo, sequencial_tabela_preco)
VALUES (1, 1), (1, 3), (2, 1), (2, 2), (3, 1), (3, 3), (4, 5), (5, 1);

INSERT INTO orvex_ven.campanha_fifo_representante (id_campanha_fifo, codigo_representante)
SELECT c, r FROM (VALUES (1,1),(1,2),(1,3),(2,1),(2,2),(2,3),(2,4),(3,1),(3,2),(4,3),(4,5),(5,1),(5,2)) x(c, r);

INSERT INTO orvex_ven.campanha_fifo_produto (id_campanha_fifo, sequencial_produto, preco, preco_promocao, preco_fifo,
                                             desconto_concedido, faixa1, faixa2, faixa3, faixa4, faixa5, faixa6,
                                             vlr_desconto_faixa, vlr_desconto_faixa2, vlr_desconto_faixa3,
                                             vlr_desconto_faixa4, vlr_desconto_faixa5, vlr_desconto_faixa6, quantidade_limite)
SELECT c.id, p.seq, round(p.preco * 0.88, 4), round(p.preco * 0.84, 4), round(p.preco * 0.80, 4), 0,
       10, 30, 99999, NULL, NULL, NULL, 0, -round(p.preco * 0.02, 4), -round(p.preco * 0.04, 4), NULL, NULL, NULL,
       (20 + orvex_demo.rnd('lim', p.seq, 28) * 10)::numeric
  FROM orvex_demo.produto_demo p
  JOIN (VALUES (1, ARRAY[3]), (2, ARRAY[7, 8]), (3, ARRAY[4]), (4, ARRAY[4, 3]), (5, ARRAY[10])) c(id, linhas)
    ON p.linha = ANY (c.linhas)
 WHERE orvex_demo.rnd('fifo' || c.id, p.seq, 3) = 0;

-- Promotions of this week (and one that ended).
INSERT INTO orvex_ven.promocao (id_promocao, descricao, codigo_empresa, data_inicial, data_final)
SELECT id, d, e, orvex_demo.hoje() - make_interval(days => i), orvex_demo.hoje() + make_interval(days => f, hours => 23, mins => 59)
  FROM (VALUES (1, 'Festival da Mercearia',             1,  4,  10),
               (2, 'Semana da Limpeza',                 1,  1,   6),
               (3, 'Oferta Relâmpago de Frios',         1,  0,   2),
               (4, 'Ofertas da Semana - Paraná',        2,  2,   5),
               (5, 'Promoção de Verão (encerrada)',     1, 60, -30)) x(id, d, e, i, f);

INSERT INTO orvex_ven.promocao_representante (id_promocao, codigo_representante)
SELECT p, r FROM (VALUES (1,1),(1,2),(1,3),(1,4),(2,1),(2,2),(2,3),(3,1),(3,2),(4,3),(4,5),(5,1),(5,2)) x(p, r);

INSERT INTO orvex_ven.item_promocao (id_item_promocao, id_promocao, sequencial_tabela_preco, sequencial_produto, preco_promocional)
SELECT row_number() OVER (ORDER BY x.id, x.t, x.seq), x.id, x.t, x.seq, round(x.preco * 0.90, 4)
  FROM (SELECT pr.id, t.t, p.seq, p.preco
          FROM orvex_demo.produto_demo p
          JOIN (VALUES (1, ARRAY[1, 10]), (2, ARRAY[7]), (3, ARRAY[4]), (4, ARRAY[1, 3]), (5, ARRAY[2])) pr(id, linhas)
            ON p.linha = ANY (pr.linhas)
          JOIN (VALUES (1, 1), (1, 3), (2, 1), (3, 1), (3, 3), (4, 5), (5, 1)) t(id, t) ON t.id = pr.id
         WHERE orvex_demo.rnd('promo' || pr.id, p.seq, 5) = 0) x;

-- Commercial agreements of the company and of agents (clients' own ones
-- come with the clients).
INSERT INTO orvex_ven.condicao_desconto (id_condicao_desconto, codigo_empresa, codigo_cliente, codigo_representante,
                                         sequencial_especie_cobranca, sequencial_condicao_pagamento, id_secao_comercial,
                                         incluir_rede, desconto_financeiro, desconto_financeiro_ate, desconto_financeiro_acrescido,
                                         desconto_instrucao, desconto_instrucao_acrescido, desconto_acrescido_fifo,
                                         desconto_promocional, desconto_promocional_ate, desconto_especial, desconto_especial_ate,
                                         data_vigencia_inicial, data_vigencia_final)
SELECT id, e, NULL, r, esp, c, s, 0, df, dfa, 0, di, 0, fifo, dp, dpa, de, dea,
       orvex_demo.hoje() - interval '180 days', orvex_demo.hoje() + interval '365 days'
  FROM (VALUES (1, 1, NULL, NULL, 1,    NULL, 2.0, 3.0, 0.0, 0, NULL, NULL, NULL, NULL),
               (2, 1, NULL, 2,    NULL, NULL, 0.0, 1.0, 0.0, 0, NULL, NULL, NULL, NULL),
               (3, 1, 1,    NULL, NULL, NULL, 0.0, 0.0, 0.0, 0, 2.0,  5.0,  1.0,  3.0),
               (4, 1, 4,    NULL, NULL, NULL, 0.0, 0.0, 0.0, 0, 1.5,  4.0,  0.5,  2.0),
               (5, 1, NULL, NULL, NULL, 2,    0.0, 0.0, 1.0, 1, 1.0,  2.0,  NULL, NULL),
               (6, 2, NULL, NULL, 1,    NULL, 1.5, 2.5, 0.0, 0, NULL, NULL, NULL, NULL)) x(id, e, r, c, esp, s, df, dfa, di, fifo, dp, dpa, de, dea);

-- Quantity that each region may sell of the products made to order, for
-- the next days.
INSERT INTO orvex_ven.disponibilidade_regiao (id_disponibilidade_regiao, sequencial_produto, sequencial_regiao_venda, data,
                                              quantidade_inicial, quantidade_realocada)
SELECT row_number() OVER (ORDER BY p.seq, r, d), p.seq, r, orvex_demo.hoje() + make_interval(days => d),
       (50 + orvex_demo.rnd('disp', p.seq * 100 + r * 10 + d, 20) * 10)::numeric,
       CASE WHEN orvex_demo.rnd('real', p.seq * 100 + r * 10 + d, 6) = 0 THEN 20 ELSE 0 END
  FROM orvex_demo.produto_demo p JOIN orvex_ven.produto pr ON pr.sequencial_produto = p.seq AND pr.producao_dia = 1,
       generate_series(1, 8) r, generate_series(0, 6) d;

-- Call-center parameters: company 1 lets agents see every client; company 2
-- only their own.
INSERT INTO orvex_crm.parametro_callcenter (codigo_empresa, tipo_visualizacao, visualizar_todos_clientes,
                                            permitir_salvar_ped_sem_fechar, id_tipo_ocorrenciacancelamento,
                                            id_tipo_ocorrencia_venda, sequencial_tabela_preco, sequencial_categoria_pedido,
                                            sequencial_condicao_pagamento, id_especie_cobranca, especie_cobranca_cliente,
                                            condicao_pagamento_cliente, tabela_preco_regiao_venda, altera_tabela_preco,
                                            altera_condicao_pagamento, altera_especie_cobranca, altera_categoria_pedido) VALUES
  (1, 'T', 1, 1, 8, 1, 1, 1, 5, 1, 1, 0, 0, 1, 1, 1, 1),
  (2, 'T', 0, 0, 8, 1, 5, 1, 5, 1, 1, 0, 0, 1, 1, 1, 0);
