SELECT p.id, c.name AS category, p.name, p.unit_price, p.in_stock
FROM products p JOIN categories c ON c.id = p.category_id
