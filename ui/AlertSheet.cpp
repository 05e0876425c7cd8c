#include "AlertSheet.h"

#include "SheetPresenter.h"

void AlertSheet::endSheet(int returnCode) {
    if (SheetPresenter::sheetParent(this)) {
        done(returnCode);
    }
}
