#pragma once

#include "app/shell/PlatformViewController.h"
#include "ui/AlertBox.h"
#include "ui/TRButton.h"
#include "ui/TRLabel.h"

#include <QFrame>
#include <QPointer>
#include <QString>

// The product cut-off notice: a banner over the main window's content. Between the pre and post
// cut-off dates it is the soft notice, which the user may dismiss; after the post date (or with
// only the pre date stored) it is the hard notice, which cannot be dismissed and which disconnects
// the VPN and removes the VPN profile every time it is shown and every time its button is used.
// The button opens the member-area page in the browser. Each time the banner appears it also
// shows its title as a desktop notification.
class CutOffViewController : public PlatformViewController {
    Q_OBJECT
public:
    enum class Mode { Soft, Hard };

    // What the banner shows in a mode.
    struct Content {
        QString title;
        QString subtitle;
        QString imageName;
        QString exploreTitle;
    };
    static Content content(Mode mode);

    // The mode of this moment: soft inside the pre cut-off period, hard otherwise.
    static Mode currentMode();

    explicit CutOffViewController(QObject* parent = nullptr);

    // The mode the banner was last shown in.
    Mode mode() const { return m_mode; }

    TRLabel* bannerSubTitleLabel() const { return m_bannerSubTitleLabel; }
    TRLabel* bannerTitleLabel() const { return m_bannerTitleLabel; }
    TRLabel* bannerImageView() const { return m_bannerImageView; }
    TRButton* dismissAbleButton() const { return m_dismissAbleButton; }
    TRButton* exploreActionButton() const { return m_exploreActionButton; }
    QFrame* bannerBoxView() const { return m_bannerBoxView; }
    // The image the banner shows ("tarvoToZem" or "warning").
    QString bannerImageName() const { return m_imageName; }

    // Fades out and removes every banner of the main window's topmost controller.
    void dismissButtonAction();
    // Opens the member-area page; in the hard mode then disconnects and removes the VPN profile.
    void exploreButtonAction();

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;
    void viewDidAppear() override;

private:
    // The texts, image and buttons of the mode of this moment.
    void showCurrentMode();
    // Disconnects the VPN when it is connected and removes the VPN profile; nothing without the
    // VPN SDK.
    static void disconnectAndRemoveProfile();

    Mode m_mode = Mode::Soft;
    QString m_imageName;
    QPointer<TRLabel> m_bannerSubTitleLabel;
    QPointer<TRLabel> m_bannerTitleLabel;
    QPointer<TRLabel> m_bannerImageView;
    QPointer<TRButton> m_dismissAbleButton;
    QPointer<TRButton> m_exploreActionButton;
    QPointer<AlertBox> m_bannerBoxView;
};
