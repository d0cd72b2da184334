/*
 * Reads a report definition from JSON bytes into a ReportDefinition and checks it, giving each
 * error a number and a dotted place such as "groups[1].header.items[0].font". Byte-level tests
 * come first (size, byte order mark, UTF-8, NUL, leading brace), then JSON syntax, nesting depth
 * and the format marker. The reading helpers throw ShapeError at the first bad member, and parse
 * catches it and turns it into an InvalidDefinition error, so a definition is either read whole or
 * refused. Names used across the definition are checked only after everything is read, because a
 * member may name one that appears later.
 */
#include "platform/report/reportdefinition.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QStringDecoder>

namespace hv::report {

// The place goes in parentheses: "Unknown member" at "page.size" reads "Unknown member (at
// page.size)".
QString ReportError::text() const
{
    return place.isEmpty() ? description : description + QStringLiteral(" (at ") + place + u')';
}

// The caption for data exports: an explicit name wins, then the field, formula or summary the item
// shows, then its fixed text.
QString ReportItem::columnName() const
{
    if (!name.isEmpty())
        return name;
    switch (kind) {
    case ItemKind::Field:
        return field;
    case ItemKind::Formula:
        return formula;
    case ItemKind::Summary:
        return summary;
    default:
        return text;
    }
}

namespace {

struct ShapeError
{
    QString description;
    QString place;
};

// Every shape fault leaves the reading through this throw, which only ReportDefinition::parse
// catches.
[[noreturn]] void shape(const QString &place, const QString &description)
{
    throw ShapeError{description, place};
}

// Counts levels of objects and arrays, and a scalar counts 0, so {"a":[1]} has depth 2.
int depthOf(const QJsonValue &value)
{
    if (value.isObject()) {
        int d = 0;
        const QJsonObject o = value.toObject();
        for (auto it = o.begin(); it != o.end(); ++it)
            d = std::max(d, depthOf(it.value()));
        return d + 1;
    }
    if (value.isArray()) {
        int d = 0;
        for (const QJsonValue &v : value.toArray())
            d = std::max(d, depthOf(v));
        return d + 1;
    }
    return 0;
}

// Reads one object, refusing members it does not know so that a typing
// mistake in a definition is reported, not silently ignored.
class ObjectReader
{
public:
    // Only the listed keys are accepted, compared with case. The first unknown key in the object's
    // key order is reported.
    ObjectReader(const QJsonValue &value, QString place, std::initializer_list<const char *> known)
        : m_place(std::move(place))
    {
        if (!value.isObject())
            shape(m_place, QStringLiteral("An object is expected"));
        m_object = value.toObject();
        QSet<QString> names;
        for (const char *k : known)
            names.insert(QString::fromLatin1(k));
        for (auto it = m_object.begin(); it != m_object.end(); ++it) {
            if (!names.contains(it.key()))
                shape(at(it.key()), QStringLiteral("Unknown member \"%1\"").arg(it.key()));
        }
    }

    // Builds dotted places: "page" with "size" gives "page.size", and at the root the key stands
    // alone.
    QString at(const QString &key) const { return m_place.isEmpty() ? key : m_place + u'.' + key; }
    bool has(const char *key) const { return m_object.contains(QLatin1String(key)); }
    QJsonValue value(const char *key) const { return m_object.value(QLatin1String(key)); }

    // An absent member gives the fallback, or an error when required. A present member must be
    // text of at most kMaxText characters, so an empty text passes even when required.
    QString text(const char *key, const QString &fallback = {}, bool required = false) const
    {
        const QJsonValue v = value(key);
        if (v.isUndefined()) {
            if (required)
                shape(at(key), QStringLiteral("The member is required"));
            return fallback;
        }
        if (!v.isString())
            shape(at(key), QStringLiteral("A text is expected"));
        const QString s = v.toString();
        if (s.size() > ReportDefinition::kMaxText)
            shape(at(key), QStringLiteral("The text is longer than %1 characters").arg(ReportDefinition::kMaxText));
        return s;
    }

    // JSON numbers are doubles, so a whole number is one that survives the round trip through
    // qint64: 2.5 becomes 2 and is refused, while 2.0 is accepted. The range, with both ends
    // allowed, is checked afterwards.
    int whole(const char *key, int fallback, int minimum, int maximum) const
    {
        const QJsonValue v = value(key);
        if (v.isUndefined())
            return fallback;
        if (!v.isDouble() || v.toDouble() != double(qint64(v.toDouble())))
            shape(at(key), QStringLiteral("A whole number is expected"));
        const double d = v.toDouble();
        if (d < minimum || d > maximum)
            shape(at(key), QStringLiteral("The number must lie between %1 and %2").arg(minimum).arg(maximum));
        return int(d);
    }

    // Any number in the closed range is accepted, fractions included; an absent member gives the
    // fallback with no range check.
    double number(const char *key, double fallback, double minimum, double maximum) const
    {
        const QJsonValue v = value(key);
        if (v.isUndefined())
            return fallback;
        if (!v.isDouble() || v.toDouble() < minimum || v.toDouble() > maximum)
            shape(at(key), QStringLiteral("A number between %1 and %2 is expected").arg(minimum).arg(maximum));
        return v.toDouble();
    }

    bool flag(const char *key, bool fallback) const
    {
        const QJsonValue v = value(key);
        if (v.isUndefined())
            return fallback;
        if (!v.isBool())
            shape(at(key), QStringLiteral("true or false is expected"));
        return v.toBool();
    }

    // An absent list reads as empty; maxCount bounds this one list only.
    QJsonArray array(const char *key, int maxCount) const
    {
        const QJsonValue v = value(key);
        if (v.isUndefined())
            return {};
        if (!v.isArray())
            shape(at(key), QStringLiteral("A list is expected"));
        const QJsonArray a = v.toArray();
        if (a.size() > maxCount)
            shape(at(key), QStringLiteral("The list has more than %1 entries").arg(maxCount));
        return a;
    }

    // Names match without regard to case, and the first match in options wins. A value that is not
    // text reads as empty and so matches none of the options this file passes; the error then
    // lists them all.
    template<class E>
    E choice(const char *key, E fallback, std::initializer_list<std::pair<const char *, E>> options) const
    {
        const QJsonValue v = value(key);
        if (v.isUndefined())
            return fallback;
        const QString s = v.toString();
        QStringList names;
        for (const auto &[name, e] : options) {
            if (s.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return e;
            names.append(QString::fromLatin1(name));
        }
        shape(at(key), QStringLiteral("One of %1 is expected").arg(names.join(QStringLiteral(", "))));
    }

    // text() runs first, so a member that is not text or is too long is refused before an absent
    // one gives nullptr. A parse error adds the expression's column to the place, as in
    // "selection, column 5".
    std::shared_ptr<const Expression> expression(const char *key) const
    {
        const QString source = text(key);
        if (!has(key))
            return nullptr;
        ExpressionError error;
        auto e = Expression::parse(source, &error);
        if (!e)
            shape(at(key) + QStringLiteral(", column %1").arg(error.column), error.message);
        return e;
    }

private:
    QString m_place;
    QJsonObject m_object;
};

// Places a list entry: "tables" and 2 give "tables[2]".
QString indexed(const QString &place, qsizetype i)
{
    return QStringLiteral("%1[%2]").arg(place).arg(i);
}

// "TABLE.Field" into its two parts.
std::pair<QString, QString> splitField(const QString &text, const QString &place)
{
    const qsizetype dot = text.indexOf(u'.');
    // Splits at the first dot, which needs text on both sides: "ORDERS.Total" gives ORDERS and
    // Total, while ".Total" and "ORDERS." are refused; both parts are trimmed.
    if (dot <= 0 || dot == text.size() - 1)
        shape(place, QStringLiteral("A field reads TABLE.Field"));
    return {text.left(dot).trimmed(), text.mid(dot + 1).trimmed()};
}

// Starts from the fallback so that members left out keep its values; the size runs from 4 to 72.
FontSpec readFont(const QJsonValue &value, const QString &place, const FontSpec &fallback)
{
    if (value.isUndefined())
        return fallback;
    ObjectReader r(value, place, {"family", "size", "bold", "italic"});
    FontSpec f = fallback;
    f.family = r.text("family", fallback.family);
    f.size = r.number("size", fallback.size, 4, 72);
    f.bold = r.flag("bold", fallback.bold);
    f.italic = r.flag("italic", fallback.italic);
    return f;
}

ReportItem readItem(const QJsonValue &value, const QString &place, int &itemCount)
{
    // itemCount is shared by every section of one definition, so this limits the items of the
    // whole file. The count rises before the test, so the item after kMaxItems fails.
    if (++itemCount > ReportDefinition::kMaxItems)
        shape(place, QStringLiteral("The definition has more than %1 items").arg(ReportDefinition::kMaxItems));
    ObjectReader r(value, place,
                   {"type", "x", "y", "width", "height", "text", "field", "formula", "summary", "name", "format",
                    "align", "font", "canGrow", "lineWidth"});
    ReportItem item;
    item.kind = r.choice<ItemKind>("type", ItemKind::Text,
                                   {{"text", ItemKind::Text},
                                    {"field", ItemKind::Field},
                                    {"formula", ItemKind::Formula},
                                    {"summary", ItemKind::Summary},
                                    {"pageNumber", ItemKind::PageNumber},
                                    {"pageCount", ItemKind::PageCount},
                                    {"printDate", ItemKind::PrintDate},
                                    {"title", ItemKind::Title},
                                    {"line", ItemKind::Line}});
    const int max = ReportDefinition::kMaxCoordinate;
    item.x = r.whole("x", 0, 0, max);
    item.y = r.whole("y", 0, 0, max);
    item.width = r.whole("width", 1440, 0, max);
    // Lines default to no height and other items to 280 twips; the width defaults to 1440.
    item.height = r.whole("height", item.kind == ItemKind::Line ? 0 : 280, 0, max);
    item.text = r.text("text");
    item.name = r.text("name");
    item.format = r.text("format");
    item.align = r.choice<Alignment>("align", Alignment::Left,
                                     {{"left", Alignment::Left}, {"center", Alignment::Center},
                                      {"right", Alignment::Right}});
    item.font = readFont(r.value("font"), r.at("font"), FontSpec{});
    item.canGrow = r.flag("canGrow", false);
    item.lineWidth = r.whole("lineWidth", 15, 1, 200);
    // Only the member of the item's own kind is read and required; field, formula or summary on
    // another kind pass the known-member check and are ignored.
    switch (item.kind) {
    case ItemKind::Field: {
        const auto [t, f] = splitField(r.text("field", {}, true), r.at("field"));
        item.table = t;
        item.field = f;
        break;
    }
    case ItemKind::Formula:
        item.formula = r.text("formula", {}, true);
        break;
    case ItemKind::Summary:
        item.summary = r.text("summary", {}, true);
        break;
    default:
        break;
    }
    return item;
}

ReportSection readSection(const QJsonValue &value, const QString &place, int &itemCount)
{
    ReportSection section;
    if (value.isUndefined())
        return section;
    ObjectReader r(value, place, {"height", "newPageBefore", "keepTogether", "suppress", "items"});
    section.height = r.whole("height", 0, 0, ReportDefinition::kMaxCoordinate);
    section.newPageBefore = r.flag("newPageBefore", false);
    // keepTogether defaults to true, unlike the other flags.
    section.keepTogether = r.flag("keepTogether", true);
    section.suppress = r.expression("suppress");
    // Each section's list is also bounded by kMaxItems, before the shared count in readItem
    // applies.
    const QJsonArray items = r.array("items", ReportDefinition::kMaxItems);
    for (qsizetype i = 0; i < items.size(); ++i)
        section.items.append(readItem(items.at(i), indexed(r.at("items"), i), itemCount));
    return section;
}

// Checks that every name an item or expression uses exists, and that formulas
// do not refer to themselves through others.
void checkReferences(const ReportDefinition &d)
{
    // Table names are upper-cased here and in every lookup below, so references match without
    // regard to case.
    QSet<QString> tables;
    for (const ReportTable &t : d.tables)
        tables.insert(t.name.toUpper());
    auto checkExpression = [&](const std::shared_ptr<const Expression> &e, const QString &place) {
        if (!e)
            return;
        for (const QString &ref : e->fieldReferences()) {
            // A field reference's table is the text before its first dot; only the table is
            // checked here, not the field.
            if (!tables.contains(ref.section(u'.', 0, 0).toUpper()))
                shape(place, QStringLiteral("The table of {%1} is not among the report's tables").arg(ref));
        }
        for (const QString &ref : e->formulaReferences()) {
            if (!d.formula(ref))
                shape(place, QStringLiteral("There is no formula named \"%1\"").arg(ref));
        }
        for (const QString &ref : e->summaryReferences()) {
            if (!d.summaryNamed(ref))
                shape(place, QStringLiteral("There is no summary named \"%1\"").arg(ref));
        }
    };
    auto checkSection = [&](const ReportSection &s, const QString &place) {
        checkExpression(s.suppress, place + QStringLiteral(".suppress"));
        for (qsizetype i = 0; i < s.items.size(); ++i) {
            const ReportItem &item = s.items.at(i);
            const QString at = indexed(place + QStringLiteral(".items"), i);
            if (item.kind == ItemKind::Field && !tables.contains(item.table.toUpper()))
                shape(at, QStringLiteral("The table \"%1\" is not among the report's tables").arg(item.table));
            if (item.kind == ItemKind::Formula && !d.formula(item.formula))
                shape(at, QStringLiteral("There is no formula named \"%1\"").arg(item.formula));
            if (item.kind == ItemKind::Summary && !d.summaryNamed(item.summary))
                shape(at, QStringLiteral("There is no summary named \"%1\"").arg(item.summary));
        }
    };
    for (qsizetype i = 0; i < d.links.size(); ++i) {
        const ReportLink &l = d.links.at(i);
        if (!tables.contains(l.fromTable.toUpper()) || !tables.contains(l.toTable.toUpper()))
            shape(indexed(QStringLiteral("links"), i), QStringLiteral("A linked table is not among the report's tables"));
        // tables is never empty here, because parse refuses an empty list before this runs; no
        // link may point at the first table.
        if (l.toTable.compare(d.tables.first().name, Qt::CaseInsensitive) == 0)
            shape(indexed(QStringLiteral("links"), i), QStringLiteral("The first table cannot be linked to"));
    }
    for (qsizetype i = 0; i < d.formulas.size(); ++i)
        checkExpression(d.formulas.at(i).expression, indexed(QStringLiteral("formulas"), i));
    checkExpression(d.selection, QStringLiteral("selection"));
    for (qsizetype i = 0; i < d.sort.size(); ++i)
        checkExpression(d.sort.at(i).expression, indexed(QStringLiteral("sort"), i));
    for (qsizetype i = 0; i < d.summaries.size(); ++i) {
        const ReportSummary &s = d.summaries.at(i);
        checkExpression(s.expression, indexed(QStringLiteral("summaries"), i));
        // An empty group name is allowed, and any other must name a group.
        if (!s.group.isEmpty() && d.groupIndex(s.group) < 0)
            shape(indexed(QStringLiteral("summaries"), i), QStringLiteral("There is no group named \"%1\"").arg(s.group));
        // A summary must have an expression, and that expression may not use summaries.
        if (!s.expression || !s.expression->summaryReferences().isEmpty())
            shape(indexed(QStringLiteral("summaries"), i), QStringLiteral("A summary needs an expression without summaries"));
    }
    for (qsizetype i = 0; i < d.groups.size(); ++i) {
        const QString at = indexed(QStringLiteral("groups"), i);
        checkExpression(d.groups.at(i).expression, at);
        checkSection(d.groups.at(i).header, at + QStringLiteral(".header"));
        checkSection(d.groups.at(i).footer, at + QStringLiteral(".footer"));
    }
    checkSection(d.reportHeader, QStringLiteral("sections.reportHeader"));
    checkSection(d.pageHeader, QStringLiteral("sections.pageHeader"));
    checkSection(d.details, QStringLiteral("sections.details"));
    checkSection(d.reportFooter, QStringLiteral("sections.reportFooter"));
    checkSection(d.pageFooter, QStringLiteral("sections.pageFooter"));

    // A formula that reaches itself would never finish.
    QHash<QString, QStringList> uses;
    // Maps each lower-cased formula name to the formula names its expression refers to, as
    // written; they are lower-cased when followed.
    for (const ReportFormula &f : d.formulas)
        uses.insert(f.name.toLower(), f.expression ? f.expression->formulaReferences() : QStringList());
    // From each formula a depth-first walk follows uses, and reaching the start formula again is a
    // cycle. Example: A uses B and B uses A; from A, B is pushed, then B's reference to A matches
    // the start and A is reported. seen stops a walk from revisiting a formula, so shared
    // references and cycles that miss the start still end.
    for (qsizetype i = 0; i < d.formulas.size(); ++i) {
        QStringList stack = {d.formulas.at(i).name.toLower()};
        QSet<QString> seen;
        while (!stack.isEmpty()) {
            const QString current = stack.takeLast();
            for (const QString &next : uses.value(current)) {
                const QString key = next.toLower();
                if (key == d.formulas.at(i).name.toLower())
                    shape(indexed(QStringLiteral("formulas"), i), QStringLiteral("The formula refers to itself"));
                if (!seen.contains(key)) {
                    seen.insert(key);
                    stack.append(key);
                }
            }
        }
    }
}

QString lineAndColumn(const QByteArray &bytes, int offset)
{
    int line = 1, column = 1;
    for (int i = 0; i < offset && i < bytes.size(); ++i) {
        if (bytes.at(i) == '\n') {
            ++line;
            column = 1;
        } else if ((bytes.at(i) & 0xC0) != 0x80) {
            ++column;
        }
    }
    return QStringLiteral("line %1, column %2").arg(line).arg(column);
}

} // namespace

std::optional<ReportDefinition> ReportDefinition::parse(const QByteArray &bytes, ReportError *error)
{
    // Fills the caller's error, when one is given, and returns no definition; every refusal below
    // goes through it.
    auto failWith = [&](qint32 number, const QString &description, const QString &place = {}) {
        if (error)
            *error = {number, description, place};
        return std::nullopt;
    };
    if (bytes.size() > kMaxFileSize)
        return failWith(rpterr::TooLarge,
                        QStringLiteral("The report definition is larger than %1 bytes").arg(kMaxFileSize));
    // Another program's definition (a binary file) is not read at all.
    QByteArray text = bytes;
    // A UTF-8 byte order mark is dropped before every later test, so it neither fails the brace
    // test nor reaches the JSON parser; source still keeps the bytes as given.
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
    const QByteArray trimmed = text.trimmed();
    // The decoder only shows whether the bytes are valid UTF-8, and the decoded text is thrown
    // away. A NUL byte, invalid UTF-8 or anything but a brace after leading white space is
    // reported as NotADefinition, not as a syntax fault.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)QString(utf8(text));
    if (text.contains('\0') || utf8.hasError() || !trimmed.startsWith('{'))
        return failWith(rpterr::NotADefinition,
                        QStringLiteral("The file is not a report definition of this program"));

    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &parseError);
    // A syntax fault is placed by line and column in the text after the byte order mark is
    // dropped.
    if (parseError.error != QJsonParseError::NoError)
        return failWith(rpterr::InvalidDefinition, parseError.errorString(), lineAndColumn(text, parseError.offset));
    if (depthOf(doc.object()) > kMaxDepth)
        return failWith(rpterr::InvalidDefinition, QStringLiteral("The definition is nested too deeply"));
    // The marker is checked after the JSON is read, so well-formed JSON without it is also refused
    // as another program's file.
    if (doc.object().value(QLatin1String("format")).toString() != QLatin1String(kFormatMarker))
        return failWith(rpterr::NotADefinition,
                        QStringLiteral("The file is not a report definition of this program"), QStringLiteral("format"));

    try {
        ReportDefinition d;
        d.source = bytes;
        ObjectReader root(doc.object(), {},
                          {"format", "version", "title", "page", "tables", "links", "formulas", "selection", "sort",
                           "groups", "summaries", "sections", "export"});
        // An absent version counts as kVersion; a version newer than kVersion is refused and an
        // older one is read.
        if (root.whole("version", kVersion, 1, 1000) > kVersion)
            shape(QStringLiteral("version"), QStringLiteral("The definition needs a newer version of the program"));
        d.title = root.text("title");

        if (root.has("page")) {
            ObjectReader p(root.value("page"), QStringLiteral("page"),
                           {"size", "orientation", "marginLeft", "marginTop", "marginRight", "marginBottom"});
            // Only A4 and Letter exist; Letter sets 12240 by 15840 twips, while A4 keeps the
            // dimensions d.page already has.
            d.page.sizeName = p.choice<QString>("size", QStringLiteral("A4"),
                                                {{"A4", QStringLiteral("A4")}, {"Letter", QStringLiteral("Letter")}});
            if (d.page.sizeName == u"Letter") {
                d.page.width = 12240;
                d.page.height = 15840;
            }
            d.page.landscape = p.choice<bool>("orientation", false, {{"portrait", false}, {"landscape", true}});
            // Landscape swaps width and height after the size is chosen.
            if (d.page.landscape)
                std::swap(d.page.width, d.page.height);
            // Margins run from 0 to 4320 twips and default to 1080.
            d.page.marginLeft = p.whole("marginLeft", 1080, 0, 4320);
            d.page.marginTop = p.whole("marginTop", 1080, 0, 4320);
            d.page.marginRight = p.whole("marginRight", 1080, 0, 4320);
            d.page.marginBottom = p.whole("marginBottom", 1080, 0, 4320);
        }

        const QJsonArray tables = root.array("tables", kMaxTables);
        if (tables.isEmpty())
            shape(QStringLiteral("tables"), QStringLiteral("A report needs at least one table"));
        for (qsizetype i = 0; i < tables.size(); ++i) {
            ObjectReader t(tables.at(i), indexed(QStringLiteral("tables"), i), {"name"});
            // Names are trimmed before the length and duplicate tests, so " Orders" and "ORDERS"
            // count as the same table.
            const QString name = t.text("name", {}, true).trimmed();
            if (name.isEmpty() || name.size() > 128)
                shape(t.at("name"), QStringLiteral("A table name of 1 to 128 characters is expected"));
            if (d.tableNames().contains(name, Qt::CaseInsensitive))
                shape(t.at("name"), QStringLiteral("The table \"%1\" is named twice").arg(name));
            d.tables.append({name});
        }
        const QJsonArray links = root.array("links", kMaxTables);
        for (qsizetype i = 0; i < links.size(); ++i) {
            ObjectReader l(links.at(i), indexed(QStringLiteral("links"), i), {"from", "to"});
            ReportLink link;
            std::tie(link.fromTable, link.fromField) = splitField(l.text("from", {}, true), l.at("from"));
            std::tie(link.toTable, link.toField) = splitField(l.text("to", {}, true), l.at("to"));
            d.links.append(link);
        }
        const QJsonArray formulas = root.array("formulas", kMaxFormulas);
        for (qsizetype i = 0; i < formulas.size(); ++i) {
            ObjectReader f(formulas.at(i), indexed(QStringLiteral("formulas"), i), {"name", "expression"});
            const QString name = f.text("name", {}, true);
            // Duplicates are found without regard to case through formula(), which searches only
            // the formulas read so far.
            if (d.formula(name))
                shape(f.at("name"), QStringLiteral("The formula \"%1\" is named twice").arg(name));
            d.formulas.append({name, f.expression("expression")});
            // expression() gives nullptr only for an absent member, so this makes the expression
            // required.
            if (!d.formulas.last().expression)
                shape(f.at("expression"), QStringLiteral("The member is required"));
        }
        d.selection = root.expression("selection");
        // Sort keys are limited to 32, and each needs an expression.
        const QJsonArray sort = root.array("sort", 32);
        for (qsizetype i = 0; i < sort.size(); ++i) {
            ObjectReader s(sort.at(i), indexed(QStringLiteral("sort"), i), {"expression", "descending"});
            SortField field{s.expression("expression"), s.flag("descending", false)};
            if (!field.expression)
                shape(s.at("expression"), QStringLiteral("The member is required"));
            d.sort.append(field);
        }
        // One item count covers group sections and the main sections alike.
        int itemCount = 0;
        const QJsonArray groups = root.array("groups", kMaxGroups);
        for (qsizetype i = 0; i < groups.size(); ++i) {
            ObjectReader g(groups.at(i), indexed(QStringLiteral("groups"), i),
                           {"name", "expression", "descending", "header", "footer"});
            ReportGroup group;
            group.name = g.text("name", {}, true);
            // Group names must be unique without regard to case, tested through groupIndex.
            if (d.groupIndex(group.name) >= 0)
                shape(g.at("name"), QStringLiteral("The group \"%1\" is named twice").arg(group.name));
            group.expression = g.expression("expression");
            if (!group.expression)
                shape(g.at("expression"), QStringLiteral("The member is required"));
            group.descending = g.flag("descending", false);
            group.header = readSection(g.value("header"), g.at("header"), itemCount);
            group.footer = readSection(g.value("footer"), g.at("footer"), itemCount);
            d.groups.append(group);
        }
        const QJsonArray summaries = root.array("summaries", kMaxFormulas);
        for (qsizetype i = 0; i < summaries.size(); ++i) {
            ObjectReader s(summaries.at(i), indexed(QStringLiteral("summaries"), i),
                           {"name", "function", "expression", "group"});
            ReportSummary summary;
            summary.name = s.text("name", {}, true);
            if (d.summaryNamed(summary.name))
                shape(s.at("name"), QStringLiteral("The summary \"%1\" is named twice").arg(summary.name));
            summary.function = s.choice<SummaryFunction>("function", SummaryFunction::Sum,
                                                         {{"sum", SummaryFunction::Sum},
                                                          {"count", SummaryFunction::Count},
                                                          {"average", SummaryFunction::Average},
                                                          {"minimum", SummaryFunction::Minimum},
                                                          {"maximum", SummaryFunction::Maximum}});
            // The expression is not required here; checkReferences refuses a summary without one.
            summary.expression = s.expression("expression");
            summary.group = s.text("group");
            d.summaries.append(summary);
        }
        if (root.has("sections")) {
            ObjectReader s(root.value("sections"), QStringLiteral("sections"),
                           {"reportHeader", "pageHeader", "details", "reportFooter", "pageFooter"});
            d.reportHeader = readSection(s.value("reportHeader"), s.at("reportHeader"), itemCount);
            d.pageHeader = readSection(s.value("pageHeader"), s.at("pageHeader"), itemCount);
            d.details = readSection(s.value("details"), s.at("details"), itemCount);
            d.reportFooter = readSection(s.value("reportFooter"), s.at("reportFooter"), itemCount);
            d.pageFooter = readSection(s.value("pageFooter"), s.at("pageFooter"), itemCount);
        }
        if (root.has("export")) {
            ObjectReader e(root.value("export"), QStringLiteral("export"), {"separator"});
            d.separator = e.text("separator", QStringLiteral(";"));
            // The separator must be one character other than a double quote, LF or CR; without an
            // export member it keeps its default.
            if (d.separator.size() != 1 || d.separator.at(0) == u'"' || d.separator.at(0) == u'\n'
                || d.separator.at(0) == u'\r')
                shape(e.at("separator"), QStringLiteral("One character other than a quote or line break is expected"));
        }
        // Example: Letter portrait with 1080 margins leaves 12240 - 2160 = 10080 twips across and
        // 13680 down, and each must be at least 1440, one inch.
        const int usable = d.page.height - d.page.marginTop - d.page.marginBottom;
        if (d.page.width - d.page.marginLeft - d.page.marginRight < 1440 || usable < 1440)
            shape(QStringLiteral("page"), QStringLiteral("The margins leave less than an inch of paper"));
        // With those 13680 twips, the page header and footer together may take up to 6840.
        if (d.pageHeader.height + d.pageFooter.height > usable / 2)
            shape(QStringLiteral("sections"), QStringLiteral("The page header and footer take more than half the page"));
        // References are checked last, once every list is read, because an item or expression may
        // name a formula, summary or group that appears later in the file.
        checkReferences(d);
        return d;
    } catch (const ShapeError &e) {
        return failWith(rpterr::InvalidDefinition, e.description, e.place);
    }
}

std::optional<ReportDefinition> ReportDefinition::load(const QString &fileName, ReportError *error)
{
    QFile file(fileName);
    // A missing path and a directory both give FileNotFound.
    if (!QFileInfo(fileName).isFile()) {
        if (error)
            *error = {rpterr::FileNotFound, QStringLiteral("File not found"), fileName};
        return std::nullopt;
    }
    // The size is tested before opening, so an oversized file is never read into memory.
    if (file.size() > kMaxFileSize) {
        if (error)
            *error = {rpterr::TooLarge,
                      QStringLiteral("The report definition is larger than %1 bytes").arg(kMaxFileSize), fileName};
        return std::nullopt;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = {rpterr::FileAccess, file.errorString(), fileName};
        return std::nullopt;
    }
    // At most one byte over the limit is read, so a file that grew after the size test still fails
    // parse's size test.
    return parse(file.read(kMaxFileSize + 1), error);
}

QStringList ReportDefinition::tableNames() const
{
    QStringList names;
    for (const ReportTable &t : tables)
        names.append(t.name);
    return names;
}

// Case-insensitive, first match wins; -1 when no group has the name.
int ReportDefinition::groupIndex(const QString &name) const
{
    for (qsizetype i = 0; i < groups.size(); ++i) {
        if (groups.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

// Case-insensitive, first match wins; the pointer refers into formulas and stays valid only while
// that list is unchanged.
const ReportFormula *ReportDefinition::formula(const QString &name) const
{
    for (const ReportFormula &f : formulas) {
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    }
    return nullptr;
}

// Same search as formula(), over summaries, with the same limit on the pointer's life.
const ReportSummary *ReportDefinition::summaryNamed(const QString &name) const
{
    for (const ReportSummary &s : summaries) {
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    }
    return nullptr;
}

} // namespace hv::report
