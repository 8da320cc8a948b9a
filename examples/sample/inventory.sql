-- The sample database: a small shop's stock list, made at build time with
-- the sqlite3 tool. 84 products in six categories, enough for a few pages.
CREATE TABLE categories(
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL
);
INSERT INTO categories(id, name) VALUES
  (1, 'Fasteners'), (2, 'Hand tools'), (3, 'Power tools'),
  (4, 'Garden'), (5, 'Paint'), (6, 'Plumbing');

CREATE TABLE products(
  id INTEGER PRIMARY KEY,
  category_id INTEGER NOT NULL REFERENCES categories(id),
  name TEXT NOT NULL,
  unit_price REAL NOT NULL,
  in_stock INTEGER NOT NULL
);

-- Names are made from two word lists so the data stays readable without
-- being typed out row by row.
WITH RECURSIVE
  n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 84),
  adjective(k, word) AS (VALUES (0, 'Compact'), (1, 'Heavy'), (2, 'Classic'), (3, 'Steel'),
                                (4, 'Flexible'), (5, 'Precision'), (6, 'Outdoor'), (7, 'Quick')),
  noun(k, word) AS (VALUES (0, 'clamp'), (1, 'bracket'), (2, 'set'), (3, 'kit'), (4, 'hook'),
                           (5, 'connector'), (6, 'holder'), (7, 'roller'), (8, 'brush'), (9, 'valve'))
INSERT INTO products(id, category_id, name, unit_price, in_stock)
SELECT i,
       1 + (i * 7) % 6,
       (SELECT word FROM adjective WHERE k = i % 8) || ' ' || (SELECT word FROM noun WHERE k = (i / 8) % 10)
         || ' ' || printf('%02d', i % 37),
       round(1.5 + ((i * 37) % 400) / 4.0, 2),
       (i * 13) % 90
FROM n;
