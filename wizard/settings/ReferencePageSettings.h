// The reference page's part of a settings file (CReferencePage's SerializeSettings): the
// reference choice, the format item, the start flag, the start text, the end flag and the
// end text ("None" for a limit that is off). Loading takes the values as read and restores
// the page from them.
#pragma once

class CArchive;
class CReferencePageModel;

class CReferencePageSettings {
  public:
    explicit CReferencePageSettings(CReferencePageModel& page) : m_page(page) {}

    // Stores or loads, by the archive's direction. False when the archive raised an error;
    // a failed load leaves the page as it was.
    bool SerializeSettings(CArchive& archive);

  private:
    CReferencePageModel& m_page;
};
