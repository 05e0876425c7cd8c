#include "GlobalConfigEntity.h"

#include "GlobalConfig.h"
#include "ReplyValue.h"
#include "api/ApiLog.h"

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
    read("startPageUrl", switches.startPageUrl, ReplyValue::text);
    read("showStartPagePopup", switches.showStartPagePopup, boolean);
    read("iLATIM", switches.iLATIM, ReplyValue::integer);
    read("iLABL", switches.iLABL, ReplyValue::integer);
    read("bUseOptimization", switches.bUseOptimization, boolean);
    read("bUsePskMechanism", switches.bUsePskMechanism, boolean);
    read("iIsReferralEnabled", switches.iIsReferralEnabled, boolean);
    read("sendEventToNetworkFramework", switches.sendEventToNetworkFramework, boolean);

    if (!wrongType.isEmpty()) {
        qCDebug(lcApi).noquote() << "GlobalConfigEntity: switches of the wrong type keep their value:"
                                 << wrongType.join(QStringLiteral(", "));
    }
}
