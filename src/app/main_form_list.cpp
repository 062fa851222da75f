#include "app/main_form.h"
#include "filelist/add_files.h"

namespace korvalen {

void MainForm::PushButton8_Click() {
  AddSelectedFiles(file_list_, services_.file_dialog, services_.file_system, view_);
}

}  // namespace korvalen
