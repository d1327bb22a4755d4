import { useEffect, useRef, useState, type ReactNode } from 'react';

/**
 * The box of a table wider than the screen: it scrolls sideways inside itself while the page
 * stays put, its leading `fixed` columns (the row's identity, with the check box before it where
 * the rows have one) stay in view, and a shade with a hint shows while more columns wait to the
 * right.
 */
export function ScrollTable({
  className = '',
  fixed = 1,
  children,
}: {
  className?: string;
  fixed?: 1 | 2 | 3;
  children: ReactNode;
}) {
  const box = useRef<HTMLDivElement>(null);
  const [more, setMore] = useState(false);

  useEffect(() => {
    const el = box.current;
    if (!el) return;
    const update = () => {
      setMore(el.scrollLeft + el.clientWidth < el.scrollWidth - 1);
      // Each fixed column after the first sticks where the ones before it end.
      const cells = el.querySelector('tr')?.cells;
      let left = 0;
      for (let i = 1; i < fixed && cells && i < cells.length; i++) {
        left += cells[i - 1].getBoundingClientRect().width;
        el.style.setProperty(`--fixed-left-${i + 1}`, `${left}px`);
      }
    };
    update();
    el.addEventListener('scroll', update, { passive: true });
    const resized = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(update);
    resized?.observe(el);
    if (el.firstElementChild) resized?.observe(el.firstElementChild);
    return () => {
      el.removeEventListener('scroll', update);
      resized?.disconnect();
    };
  }, [fixed]);

  return (
    <div className={`relative min-w-0 ${className}`}>
      {/* Positioned, so what its cells place absolutely (screen-reader text) stays inside it. */}
      <div ref={box} data-scroll-x data-fixed={fixed} className="scroll-table relative overflow-x-auto">
        {children}
      </div>
      {/* The shade and the hint lie over the box and take no room, so showing them never moves
          the layout (which would change the widths they depend on). */}
      <div
        aria-hidden="true"
        className={`pointer-events-none absolute inset-y-0 right-0 w-10 bg-gradient-to-l from-black/35 to-transparent transition-opacity ${more ? 'opacity-100' : 'opacity-0'}`}
      />
      {more && (
        <p
          className="pointer-events-none absolute bottom-1 right-1 rounded-full bg-surface-main/90 px-2 py-0.5 text-[11px] text-content-muted shadow"
          data-testid="scroll-cue"
        >
          Desliza → para ver más columnas
        </p>
      )}
    </div>
  );
}
