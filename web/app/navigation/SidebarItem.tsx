import { useRef } from 'react';
import { Reorder, useDragControls } from 'framer-motion';
import { GripVertical } from 'lucide-react';
import { isFlatTheme, useTheme } from '@/ui/theme';
import { colorOnTheme } from './moduleColors';
import { sidebarItemLook } from './sidebarItemLook';
import type { NavItem } from './navItems';

interface SidebarItemProps {
  item: NavItem;
  active: boolean;
  expanded: boolean;
  onOpen: (id: string) => void;
  /** Whether clicks are being ignored because a drag just ended. */
  clicksBlocked: () => boolean;
  onDragStart: () => void;
  onDragEnd: () => void;
}

/** One module row; it is dragged only by its grip. */
export function SidebarItem({
  item,
  active,
  expanded,
  onOpen,
  clicksBlocked,
  onDragStart,
  onDragEnd,
}: SidebarItemProps) {
  const controls = useDragControls();
  const row = useRef<HTMLLIElement>(null);
  const { theme } = useTheme();
  const look = sidebarItemLook(theme, colorOnTheme(item.color, theme), active, expanded);
  const flat = isFlatTheme(theme);
  const Icon = item.Icon;
  return (
    <Reorder.Item
      ref={row}
      value={item}
      dragListener={false}
      dragControls={controls}
      onDragStart={onDragStart}
      onDragEnd={onDragEnd}
      whileDrag={{ scale: 1.03, boxShadow: '0 8px 24px rgba(0,0,0,0.5)', zIndex: 50 }}
      className="group relative list-none"
      data-module={item.id}
    >
      <button
        type="button"
        aria-current={active ? 'page' : undefined}
        onClick={() => {
          if (!clicksBlocked()) onOpen(item.id);
        }}
        className={`relative flex w-full items-center gap-3 border p-1 text-left transition ${
          flat ? 'rounded' : 'rounded-xl'
        } ${active ? '' : 'border-transparent hover:bg-white/5'}`}
        style={look.row}
      >
        {active && (
          <span className="absolute bottom-2 left-0 top-2 w-[3px]" style={look.bar} aria-hidden="true" />
        )}
        <span
          className={`flex h-11 w-11 shrink-0 items-center justify-center ${flat ? 'rounded' : 'rounded-lg'}`}
          style={look.tile}
        >
          <Icon size={30} style={{ color: look.icon }} aria-hidden="true" />
        </span>
        <span className={expanded ? 'min-w-0 flex-1' : 'sr-only'}>
          <span className="block truncate font-bold" style={{ color: look.label }}>
            {item.label}
          </span>
          <span className="block truncate text-[10px] text-content-muted">{item.sub}</span>
        </span>
      </button>
      {expanded && (
        <span
          role="button"
          tabIndex={-1}
          title="Arrastrar para reordenar"
          aria-label={`Arrastrar ${item.label} para reordenar`}
          data-testid={`grip-${item.id}`}
          className="absolute right-2 top-1/2 -translate-y-1/2 cursor-grab touch-none p-1 opacity-0 group-hover:opacity-40 hover:!opacity-100"
          onPointerDown={(e) => {
            onDragStart();
            controls.start(e);
          }}
        >
          <GripVertical size={16} aria-hidden="true" />
        </span>
      )}
    </Reorder.Item>
  );
}
