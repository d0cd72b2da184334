#pragma once

#include <QHash>
#include <QIcon>
#include <QString>

#include <functional>

namespace hv::models {

// The pictures of a model's items by image key. The models know no icon
// theme (they link no widget library): the window hands them its lookup, and
// each key is looked up once. Without a lookup items show no picture.
class IconCache
{
public:
    using Lookup = std::function<QIcon(const QString &key)>;

    void setLookup(Lookup lookup)
    {
        m_lookup = std::move(lookup);
        m_icons.clear();
    }
    QIcon icon(const QString &key) const
    {
        if (!m_lookup)
            return {};
        auto it = m_icons.constFind(key);
        if (it == m_icons.constEnd())
            it = m_icons.insert(key, m_lookup(key));
        return *it;
    }

private:
    Lookup m_lookup;
    mutable QHash<QString, QIcon> m_icons;
};

} // namespace hv::models
