import type { ReactNode } from 'react';
import type { LucideIcon } from 'lucide-react';
import { moduleIcon } from '../navigation/moduleIcons';
import { MODULE_CATALOG, MODULE_CATEGORIES, type ModuleCatalogEntry } from './moduleCatalog';

interface ModuleGroupsProps {
  selected: readonly string[];
  onToggle: (id: string) => void;
  /** The heading level that fits the surrounding page. */
  heading: 'h2' | 'h3';
  sectionClassName: string;
  gridClassName: string;
  itemClassName: (on: boolean) => string;
  renderItem: (module: ModuleCatalogEntry, on: boolean, Icon: LucideIcon) => ReactNode;
}

/** The module catalog by category, each module a pressed/unpressed toggle button. */
export function ModuleGroups({
  selected,
  onToggle,
  heading: Heading,
  sectionClassName,
  gridClassName,
  itemClassName,
  renderItem,
}: ModuleGroupsProps) {
  return MODULE_CATEGORIES.map((cat) => (
    <section key={cat.key} className={sectionClassName}>
      <Heading className="mb-2 text-xs font-bold uppercase tracking-wide text-content-muted">
        {cat.label}
      </Heading>
      <div className={gridClassName}>
        {MODULE_CATALOG.filter((m) => m.category === cat.key).map((m) => {
          const on = selected.includes(m.id);
          return (
            <button
              key={m.id}
              type="button"
              aria-pressed={on}
              onClick={() => onToggle(m.id)}
              className={itemClassName(on)}
            >
              {renderItem(m, on, moduleIcon(m.id))}
            </button>
          );
        })}
      </div>
    </section>
  ));
}
