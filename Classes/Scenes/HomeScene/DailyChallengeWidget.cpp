#include "Scenes/HomeScene/DailyChallengeWidget.h"

DailyChallengeWidget* DailyChallengeWidget::create()
{
    return pf::createAutoreleased<DailyChallengeWidget>();
}
