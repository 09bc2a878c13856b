#include "combat/projectiles/selfdestroy.h"

#include "combat/fx/templatepool.h"

// A copy handed out by a pool goes back to it; anything else is destroyed.
void 删除::destroy() {
  if (!TemplatePool::Return(gameObject())) engine::Destroy(gameObject());
}
