// The parameter editors: their edit styles and masks, and Enter in a value.
#include "app/ParameterEditor.h"
#include "app/QELMainForm.h"

void TProbeMaterialDataBaseForm::SetupEMATEditor(TParameterEditor&) {}

void TProbeMaterialDataBaseForm::SetupMaterialEditor(TParameterEditor&) {}
