#pragma once
// Native alerts, load indicators and yes/no confirmations, shown by the Java
// side through the bridge channel "utils".

#include "pf/scene/Node.h"

#include <memory>
#include <string>

namespace kz {

class ConfirmDialog;
class LoadIndicator;

class KZUtils : public pf::Node {
public:
    static constexpr const char* kChannel = "utils";
    static constexpr const char* kCallbackGroup = "KZUtils";

    // Created on first use and kept.
    static KZUtils* sharedManager();

    KZUtils();
    ~KZUtils() override;

    bool init() override;

    void showAlert(const std::string& title, const std::string& description, const std::string& buttonTitle);
    void showLoadIndicator(const LoadIndicator& indicator);
    void hideLoadIndicator(const LoadIndicator& indicator);
    // Takes the dialog. While one is pending (its answer not yet back) a new
    // one is refused, deleted and false returned: answers carry no dialog
    // identity, so a second one would get the first one's answer.
    bool showConfirmDialog(ConfirmDialog* dialog);
    ConfirmDialog* getPendingConfirmDialog() const { return m_pendingDialog.get(); }

    // Bridge answers: the pending dialog's callback, then showConfirmDialogCallback.
    void showConfirmDialogCallbackYes(pf::Node* sender, void* data);
    void showConfirmDialogCallbackNo(pf::Node* sender, void* data);
    // Deletes the pending dialog.
    void showConfirmDialogCallback();

private:
    std::unique_ptr<ConfirmDialog> m_pendingDialog;
};

void showAlert(const std::string& title, const std::string& description, const std::string& buttonTitle);
void showLoadIndicator(const LoadIndicator& indicator);
void hideLoadIndicator(const LoadIndicator& indicator);

} // namespace kz
