#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

namespace hv::controls {

class Chameleon;

// The design-time page of the theming control, captioned "Chameleon
// Control": it edits the first selected control's theme settings, previews a
// background picture and saves or reads theme files. Loading from the
// control is not an edit; every edit by the person marks the page changed.
class ChameleonPropertyPage : public QWidget
{
    Q_OBJECT
public:
    explicit ChameleonPropertyPage(QWidget *parent = nullptr);
    ~ChameleonPropertyPage() override;

    // The host's selection; the page loads from (and applies to) the first.
    void setSelection(const QList<Chameleon *> &selection);
    void applyChanges();
    bool isChanged() const { return m_changed; }

    // The command buttons, by their index: 0 Get Theme, 1 Save Theme,
    // 2 browse for a picture, 3 preview it, 4 browse for a theme file.
    void pressCommand(int index);
    QPushButton *command(int index) const;

signals:
    void changedChanged(bool changed);

private:
    void build();
    void load();
    void setChanged(bool changed);
    void edited();
    void sliderMoved(QSlider *slider);
    void updateColorMinimumDisplay();
    void updateColorMaximumDisplay();
    void updateIntervalDisplay();
    void updateStepRateDisplay();
    void loadSlider(QSlider *slider, int value);
    int sliderValue(QSlider *slider) const;
    Chameleon *first() const;
    void getTheme();
    void saveTheme();
    void browsePicture();
    void previewPicture();
    void browseTheme();

    QList<QPointer<Chameleon>> m_selection;
    bool m_changed = false;
    bool m_loading = false;
    // A value a slider cannot show, kept until the person moves that slider.
    QHash<QSlider *, int> m_unshown;

    QComboBox *m_backgroundStyle;
    QCheckBox *m_windowColorChange;
    QCheckBox *m_foreColorChange;
    QCheckBox *m_fontChange;
    QCheckBox *m_mouseChange;
    QCheckBox *m_wandColored;
    QComboBox *m_wandStyle;
    QComboBox *m_pictureStyle;
    QLineEdit *m_pictureFilename;
    QLabel *m_preview;
    QSlider *m_interval;
    QSlider *m_colorMinimum;
    QSlider *m_colorMaximum;
    QSlider *m_colorStepRate;
    QLabel *m_intervalLabel;
    QLabel *m_colorMinimumLabel;
    QLabel *m_colorMaximumLabel;
    QLabel *m_colorStepRateLabel;
    QLabel *m_colorMinimumDisplay;
    QLabel *m_colorMaximumDisplay;
    QLineEdit *m_themeFilename;
    QLineEdit *m_themeName;
    QCheckBox *m_themeIsUsed;
    QList<QPushButton *> m_commands;
};

} // namespace hv::controls
