// The reproduction module's icon; its author and page are filled in with the artwork itself.
export const ICON_CREDITS = [
  {
    name: 'Sex (icono de Reproducción)',
    author: 'su autor en Noun Project',
    url: 'https://thenounproject.com/',
    license: 'CC BY 3.0',
  },
];

const linkProps = { target: '_blank', rel: 'noopener noreferrer', className: 'text-accent hover:underline' };

/** Who drew the icons that need naming. */
export function IconCredits() {
  return (
    <section className="space-y-2 border-t border-edge pt-6 text-xs text-content-dim">
      <h3 className="text-sm font-semibold text-content">Créditos de iconos</h3>
      {ICON_CREDITS.map((credit) => (
        <p key={credit.name}>
          {`“${credit.name}” por ${credit.author} — `}
          <a href={credit.url} {...linkProps}>
            Noun Project
          </a>
          {` (${credit.license})`}
        </p>
      ))}
      <p>
        {'Resto de iconos: '}
        <a href="https://game-icons.net/" {...linkProps}>
          Game Icons
        </a>
        {' (CC BY 3.0), '}
        <a href="https://lucide.dev/" {...linkProps}>
          Lucide
        </a>
        {' (ISC)'}
      </p>
    </section>
  );
}
