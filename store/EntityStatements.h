#pragma once

#include <QString>
#include <QStringList>
#include <vector>

class EntityDescription;

// The SQL texts with which a context reads and writes the rows of one entity, built once from the
// object model's names (quoted as identifiers); every value they take is a bound parameter.
struct EntityStatements {
    explicit EntityStatements(const EntityDescription& entity);

    QString select;     // Z_PK and every column, to be followed by a condition and an order
    QString selectRow;  // the same for one row key
    QString insert;     // Z_PK, then every column
    QString insertRows; // the same for insertBatch rows at once
    int insertBatch = 1;
    QString remove;     // by Z_PK
    QString highestKey; // the highest row key, 0 for an empty table
    QString anyRow;     // 1 when the table has a row, else 0
    // Per relationship; empty texts for relationships of the other kind.
    std::vector<QString> selectMembers;  // to-many: members of an owner, ascending
    std::vector<QString> selectAllLinks; // to-many: every (owner, member), by owner, then member
    std::vector<QString> removeMembers;  // to-many: every link of an owner
    std::vector<QString> insertLink;     // to-many: one (owner, member)
    std::vector<QString> insertLinks;    // to-many: linkBatch of them at once
    static constexpr int linkBatch = 64;
    std::vector<QString> removeAsMember;  // to-many: every link to a member
    std::vector<QString> clearReferences; // to-one: clear every reference to a row key
    // The indexes of the entity's own table, one per indexed column.
    std::vector<QString> createIndexes;
    std::vector<QString> dropIndexes;

    // An UPDATE of the columns of the slots whose bits (changedSlotBit) are set, then Z_PK; all bits
    // set make the UPDATE of every column.
    static QString updateSlots(const EntityDescription& entity, quint64 changed);
    // The columns of the entity's own table that have an index: the id attributes and the to-one
    // relationships.
    static QStringList indexedColumns(const EntityDescription& entity);
    // The index of one column of a table, under the name the schema gives it.
    static QString createIndex(const QString& table, const QString& column);
    static QString dropIndex(const QString& table, const QString& column);
};
