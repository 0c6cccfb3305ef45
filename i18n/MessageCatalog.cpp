#include "i18n/MessageCatalog.h"

namespace {

struct Entry
{
    int number;
    const char* text;
};

// Catalog order is also the order in which a new language file receives the entries.
constexpr Entry BuiltIn[] = {
    {0, "1.61"},
    {7, "Неверное значение HEX для преобразования!"},
    {33, "Буфер сброшен по таймауту!"},
    {36, "Лимит исчерпан!"},
    {38, "Исчерпан лимит записей"},
    {39, " и инкрементирован новый"},
    {40, " и сгенерирован новый"},
    {41, "Ключ уже записан!"},
    {42, "Ключ непустой, для перезаписи сотрите его!"},
    {43, "Не получается записать, возможно ключ неисправен!"},
    {44, "Превышен лимит записанных ключей!"},
    {45, "Ключ стёрт!"},
    {46, "Ключ уже стёрт!"},
    {47, "Не получается стереть, ключ нестираемый или неисправен!"},
    {49, "Счётчик записаных ключей сброшен!"},
    {51, "Счётчик стёртых ключей сброшен!"},
    {52, "Новый лимит установлен!"},
    {53, "  Отменить смену МК"},
    {54, "Приложите новый мастер-ключ!"},
    {55, "  Сменить мастер-ключ"},
    {60, "Новый мастер-ключ принят!"},
    {61, "Пароль принят!"},
    {62, "Пароль неверный!"},
    {63, "Пароль изменён!"},
    {64, "Мастер-ключ удалён. Доступ только по паролю!"},
    {67, "Ключ прочитан!"},
    {70, "Мастер-ключ принят!"},
    {72, "Мастер-ключ неверный!"},
    {79, "Этот ключ уже добавлен!"},
    {92, "Проверьте правильность введённого ключа!"},
    {101, "Длина ключа не равна 8 байт!"},
    {109, "Включить"},
    {110, "Отключить"},
    {113, "Товарный чек"},
    {120, "Сначала перейдите в режим чтения!"},
    {124, "Ключ добавлен!"},
    {131, "Лимит не может быть меньше количества сделанных ключей!"},
    {133, "Нет ответа от прибора!"},
    {135, "Вы действительно хотите удалить запись?"},
    {140, "Неверное содержимое буфера обмена!"},
    {141, "Код в буфере обмена меньше 4-х байт!"},
    {148, "Файл БД успешно скопирован!"},
    {149, "Сгенерирован новый код!"},
    {150, "Вы действительно хотите очистить архив ключей?"},
    {153, "Архив ключей очищен!"},
    {154, "Вы действительно хотите очистить список товарных чеков?"},
    {156, "Список товарных чеков очищен!"},
    {159, "Справочник цифралов"},
    {50, "Недопустимые символы в пароле! Пароль может содержать только цифры!"},
    {15, "Установите настройки COM-порта и перезапустите приложение!"},
    {1, "Ключ перезаписан"},
    {2, "Ключ записан"},
    {3, "Домофонный ключ"},
};

qsizetype NameEnd(const QString& line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? line.size() : eq;
}

} // namespace

TsmlMsgList::TsmlMsgList(QObject* parent) : QObject(parent), m_lines(BuiltInLines()) {}

QStringList TsmlMsgList::BuiltInLines()
{
    QStringList lines;
    lines.reserve(std::size(BuiltIn));
    for (const Entry& e : BuiltIn)
        lines << QStringLiteral("Str%1=").arg(e.number) + QString::fromUtf8(e.text);
    return lines;
}

QString TsmlMsgList::nameAt(int i) const
{
    const QString& line = m_lines.at(i);
    return line.left(NameEnd(line));
}

QString TsmlMsgList::textAt(int i) const
{
    const QString& line = m_lines.at(i);
    return line.mid(NameEnd(line) + 1);
}

void TsmlMsgList::setTextAt(int i, const QString& text)
{
    m_lines[i] = nameAt(i) + QLatin1Char('=') + text;
    emit changed();
}

void TsmlMsgList::setLines(const QStringList& lines)
{
    m_lines = lines;
    emit changed();
}

QString TsmlMsgList::valueOf(const QString& name) const
{
    for (const QString& line : m_lines) {
        const qsizetype end = NameEnd(line);
        if (QStringView(line).left(end).compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(end + 1);
    }
    return {};
}

QString MessageText(const TsmlMsgList& catalog, int n)
{
    return catalog.valueOf(QStringLiteral("Str%1").arg(n));
}
