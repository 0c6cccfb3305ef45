#pragma once
// A round indicator lamp filled with one colour; clicking it emits clicked().

#include <QColor>
#include <QWidget>

class Lamp : public QWidget
{
    Q_OBJECT
public:
    explicit Lamp(QWidget* parent = nullptr);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    QSize sizeHint() const override { return {16, 16}; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QColor m_color{Qt::gray};
};
