#include "GlobalConfigEntity.h"

#include "GlobalConfig.h"
#include "OutsideTextKeys.h"
#include "ReplyValue.h"
#include "api/ApiLog.h"
#include "platform/DefaultsKeys.h"
#include "platform/UserDefaults.h"

#include <QStringList>

void GlobalConfigEntity::parse(const QVariantMap& dictionary) {
    GlobalConfig::Switches& switches = GlobalConfig::switches();
    QStringList wrongType;
    // Takes the member into the switch when the reader finds the switch's type in it.
    auto read = [&](const char* key, auto& target, auto reader) {
        const auto it = dictionary.constFind(QString::fromLatin1(key));
        if (it == dictionary.cend()) {
            return;
        }
        if (const auto value = reader(*it)) {
            target = *value;
        } else {
            wrongType.append(QString::fromLatin1(key));
        }
    };
    // Only a JSON true or false counts as a Boolean here.
    const auto boolean = [](const QVariant& v) {
        return v.typeId() == QMetaType::Bool ? std::optional<bool>(v.toBool()) : std::nullopt;
    };
    read("startPageUrl", switches.startPageUrl, ReplyValue::opaqueText);
    read("showStartPagePopup", switches.showStartPagePopup, boolean);
    read("iLATIM", switches.iLATIM, ReplyValue::integer);
    read("iLABL", switches.iLABL, ReplyValue::integer);
    read("bUseOptimization", switches.bUseOptimization, boolean);
    read("bUsePskMechanism", switches.bUsePskMechanism, boolean);
    read("iIsReferralEnabled", switches.iIsReferralEnabled, boolean);
    read("sendEventToNetworkFramework", switches.sendEventToNetworkFramework, boolean);

    storeUpdateNotice(dictionary);

    if (!wrongType.isEmpty()) {
        qCDebug(lcApi).noquote() << "GlobalConfigEntity: switches of the wrong type keep their value:"
                                 << wrongType.join(QStringLiteral(", "));
    }
}

void GlobalConfigEntity::storeUpdateNotice(const QVariantMap& dictionary) {
    // The update notice's state, under the defaults keys of the same names; the notice's check
    // reads them from there. A key the file leaves out keeps its stored value.
    // Its texts pass the gate before they are stored.
    UserDefaults& defaults = UserDefaults::standard();
    const auto store = [&](const DefaultsKeys::Key& key, QMetaType::Type type,
                           std::optional<OutsideText::Kind> kind = std::nullopt) {
        const QString name = key.name();
        const auto it = dictionary.constFind(name);
        if (it == dictionary.cend()) {
            return;
        }
        if (it->typeId() != type) {
            qCDebug(lcApi) << "global configuration:" << name << "is of the wrong type; kept as stored";
            return;
        }
        defaults.set(name, kind ? QVariant(OutsideText::admit(it->toString(), *kind).rawString()) : *it);
    };
    store(DefaultsKeys::isForceUpdate, QMetaType::Bool);
    store(DefaultsKeys::isForceUpdateMandatory, QMetaType::Bool);
    store(DefaultsKeys::forceUpdateHtml, QMetaType::QString, DefaultsKeys::forceUpdateHtml.kind());
    store(DefaultsKeys::forceUpdateFileUrl, QMetaType::QString, DefaultsKeys::forceUpdateFileUrl.kind());
}
