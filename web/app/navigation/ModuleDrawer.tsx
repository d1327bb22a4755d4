import { LogOut, Settings } from 'lucide-react';
import { Sheet } from '@/ui/dialogs';
import { DrawerFarmBlock } from './DrawerFarmBlock';
import type { FarmToDelete } from './PendingFarmDeletion';
import { MODULE_CATALOG, MODULE_CATEGORIES } from '../moduleConfig/moduleCatalog';
import { useTheme } from '@/ui/theme';
import { colorOnTheme } from './moduleColors';
import type { NavItem } from './navItems';

interface ModuleDrawerProps {
  isOpen: boolean;
  onClose: () => void;
  items: NavItem[];
  currentView: string;
  isModuleEnabled: (id: string) => boolean;
  onOpen: (id: string) => void;
  onCreateFarm: () => void;
  onDeleteFarm: (farm: FarmToDelete) => void;
  onSettingsClick: () => void;
  onSignOut: () => void;
  userEmail: string | null | undefined;
}

/** Every listed module by category, in catalogue order, for narrow screens. */
export function ModuleDrawer(props: ModuleDrawerProps) {
  const { isOpen, onClose, items, currentView, isModuleEnabled, onOpen } = props;
  const { theme } = useTheme();
  return (
    <Sheet isOpen={isOpen} onClose={onClose} labelledBy="module-drawer-title">
      <div className="max-h-[75vh] overflow-y-auto p-4">
        <DrawerFarmBlock onDone={onClose} onCreate={props.onCreateFarm} onDelete={props.onDeleteFarm} />
        <h2 id="module-drawer-title" className="mb-3 text-sm font-bold uppercase text-content-muted">
          Todos los módulos
        </h2>
        {MODULE_CATEGORIES.map((cat) => {
          const tiles = MODULE_CATALOG.filter((m) => m.category === cat.key && isModuleEnabled(m.id))
            .map((m) => items.find((i) => i.id === m.id))
            .filter((i): i is NavItem => Boolean(i));
          if (tiles.length === 0) return null;
          return (
            <section key={cat.key} className="mb-4">
              <h3 className="mb-2 text-xs font-semibold text-content-dim">{cat.label}</h3>
              <div className="grid grid-cols-3 gap-2">
                {tiles.map((item) => {
                  const c = colorOnTheme(item.color, theme);
                  const current = item.id === currentView;
                  const Icon = item.Icon;
                  return (
                    <button
                      key={item.id}
                      type="button"
                      aria-current={current ? 'page' : undefined}
                      onClick={() => {
                        onOpen(item.id);
                        onClose();
                      }}
                      className="flex flex-col items-center gap-1 rounded-xl border p-2 text-xs"
                      style={
                        current
                          ? { background: `${c}18`, borderColor: `${c}40` }
                          : { borderColor: 'transparent' }
                      }
                    >
                      <span
                        className="flex h-10 w-10 items-center justify-center rounded-lg"
                        style={{ background: `${c}20`, color: c }}
                      >
                        <Icon size={20} aria-hidden="true" />
                      </span>
                      <span className="text-content">{item.label}</span>
                    </button>
                  );
                })}
              </div>
            </section>
          );
        })}
        <div className="mt-4 space-y-2 border-t border-edge pt-4">
          <button
            type="button"
            className="flex w-full items-center gap-3 rounded-lg p-2 text-left"
            onClick={() => {
              onClose();
              props.onSettingsClick();
            }}
          >
            <Settings size={18} aria-hidden="true" />
            <span>
              <span className="block font-semibold text-content">Ajustes</span>
              <span className="block text-xs text-content-muted">Módulos, datos, apariencia</span>
            </span>
          </button>
          <button
            type="button"
            className="flex w-full items-center gap-3 rounded-lg p-2 text-left text-semantic-danger"
            onClick={() => {
              onClose();
              props.onSignOut();
            }}
          >
            <LogOut size={18} aria-hidden="true" />
            <span className="min-w-0">
              <span className="block font-semibold">Cerrar Sesión</span>
              <span className="block truncate text-xs" title={props.userEmail ?? undefined}>
                {props.userEmail}
              </span>
            </span>
          </button>
        </div>
      </div>
    </Sheet>
  );
}
