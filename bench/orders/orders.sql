-- The orders of the print benchmarks: as many rows as the one row of the
-- table "wanted" asks for, six columns, eight categories.
CREATE TABLE orders(id INTEGER PRIMARY KEY, category TEXT, customer TEXT, product TEXT, qty INTEGER, amount REAL);
WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < (SELECT n FROM wanted))
INSERT INTO orders
SELECT x,
       'Category ' || char(65 + x % 8),
       'Customer ' || (x * 7919 % 1000 + 1),
       'Product number ' || (x * 37 % 5000 + 1),
       x * 13 % 90 + 1,
       (x * 37 % 40000) / 4.0
FROM c;
